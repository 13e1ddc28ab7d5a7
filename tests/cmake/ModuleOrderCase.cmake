# One declaration checked against fixed module lists: cmake -DKIND=... -DNAME=... -DDEPS=a|b -P
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/ModuleOrder.cmake")
set(ENGINE_MODULES math core time scene)
set(GAME_SUBSYSTEMS core characters gameplay)
string(REPLACE "|" ";" deps "${DEPS}")
check_module_order(${KIND} ${NAME} ${deps})
message(STATUS "module order ok")
