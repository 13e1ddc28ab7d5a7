# The dependency direction, checked when a module is declared: an engine module may depend only
# on engine modules listed before it in ENGINE_MODULES (engine/CMakeLists.txt), a game subsystem
# only on subsystems listed before it in GAME_SUBSYSTEMS (game/CMakeLists.txt) and on the
# engine, and `game/app`, the composition root, on anything below it; nothing depends on it.
# A dependency the wrong way fails configuration, naming the list to change, before a cycle or
# an include of a higher module can creep in. Dependencies that are not modules (external
# libraries) are not checked here.
#
# check_module_order(<engine|game> <name> <deps...>) reads ENGINE_MODULES or GAME_SUBSYSTEMS
# from the calling scope.
function(check_module_order kind name)
  set(deps ${ARGN})
  if(kind STREQUAL "engine")
    set(order ${ENGINE_MODULES})
    set(where "ENGINE_MODULES in engine/CMakeLists.txt")
    set(what "engine module")
  else()
    set(order ${GAME_SUBSYSTEMS})
    set(where "GAME_SUBSYSTEMS in game/CMakeLists.txt")
    set(what "game subsystem")
  endif()
  string(REPLACE ";" " " shown "${order}")

  if(kind STREQUAL "game" AND name STREQUAL "app")
    # Above every subsystem: one past the end of the list.
    list(LENGTH order own)
  else()
    list(FIND order "${name}" own)
    if(own EQUAL -1)
      message(FATAL_ERROR "${what} '${name}' is not listed in ${where} (${shown}): "
                          "add it there, after every module it depends on")
    endif()
  endif()

  foreach(dep IN LISTS deps)
    if(NOT dep MATCHES "^(engine|game)(::|_)(.+)$")
      continue()
    endif()
    set(dep_kind "${CMAKE_MATCH_1}")
    set(dep_name "${CMAKE_MATCH_3}")
    if(kind STREQUAL "engine" AND dep_kind STREQUAL "game")
      message(FATAL_ERROR "engine module '${name}' depends on ${dep}: the engine knows nothing of the game")
    endif()
    if(NOT dep_kind STREQUAL kind)
      continue()  # a game subsystem on the engine: always downwards
    endif()
    if(kind STREQUAL "game" AND dep_name STREQUAL "app")
      message(FATAL_ERROR "game subsystem '${name}' depends on ${dep}: game/app is the composition root, "
                          "above every subsystem, and nothing may depend on it")
    endif()
    list(FIND order "${dep_name}" at)
    if(at EQUAL -1 OR NOT at LESS own)
      message(FATAL_ERROR "${what} '${name}' depends on '${dep_name}', which is not below it in "
                          "${where} (${shown}): a module may depend only on modules listed before it. "
                          "Drop the dependency, or move '${dep_name}' before '${name}' if that keeps every "
                          "other module's dependencies below it")
    endif()
  endforeach()
endfunction()
