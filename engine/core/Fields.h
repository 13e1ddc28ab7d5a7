#pragma once

// One field list per readable type. It serves loading from JSON, saving, validation and
// the debug dump: each of those is a visitor called as visitor("name", self.name) for every
// field, in declaration order.
//
//   struct DisplayServiceData : engine::DataAsset {
//       float multiplier = 0.9f;
//       ENGINE_FIELDS(DisplayServiceData, multiplier)
//   };
//
// ENGINE_FIELDS_DERIVED(Type, Base, ...) visits the base class's fields first.

#define ENGINE_FIELDS_PARENS ()
#define ENGINE_FIELDS_EXPAND(...) \
    ENGINE_FIELDS_EXPAND4(ENGINE_FIELDS_EXPAND4(ENGINE_FIELDS_EXPAND4(ENGINE_FIELDS_EXPAND4(__VA_ARGS__))))
#define ENGINE_FIELDS_EXPAND4(...) \
    ENGINE_FIELDS_EXPAND3(ENGINE_FIELDS_EXPAND3(ENGINE_FIELDS_EXPAND3(ENGINE_FIELDS_EXPAND3(__VA_ARGS__))))
#define ENGINE_FIELDS_EXPAND3(...) \
    ENGINE_FIELDS_EXPAND2(ENGINE_FIELDS_EXPAND2(ENGINE_FIELDS_EXPAND2(ENGINE_FIELDS_EXPAND2(__VA_ARGS__))))
#define ENGINE_FIELDS_EXPAND2(...) \
    ENGINE_FIELDS_EXPAND1(ENGINE_FIELDS_EXPAND1(ENGINE_FIELDS_EXPAND1(ENGINE_FIELDS_EXPAND1(__VA_ARGS__))))
#define ENGINE_FIELDS_EXPAND1(...) __VA_ARGS__

#define ENGINE_FIELDS_FOR_EACH(macro, ...) \
    __VA_OPT__(ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define ENGINE_FIELDS_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(ENGINE_FIELDS_FOR_EACH_AGAIN ENGINE_FIELDS_PARENS(macro, __VA_ARGS__))
#define ENGINE_FIELDS_FOR_EACH_AGAIN() ENGINE_FIELDS_FOR_EACH_HELPER

#define ENGINE_FIELDS_VISIT_ONE(field) visitor(#field, self.field);

#define ENGINE_FIELDS(Type, ...)                                     \
    static constexpr const char* FieldsTypeName() { return #Type; }  \
    template <class Visitor, class Self>                             \
    static void VisitFields(Visitor& visitor, Self& self) {          \
        (void)visitor;                                               \
        (void)self;                                                  \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELDS_VISIT_ONE, __VA_ARGS__) \
    }

#define ENGINE_FIELDS_DERIVED(Type, Base, ...)                       \
    static constexpr const char* FieldsTypeName() { return #Type; }  \
    template <class Visitor, class Self>                             \
    static void VisitFields(Visitor& visitor, Self& self) {          \
        Base::VisitFields(visitor, self);                            \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELDS_VISIT_ONE, __VA_ARGS__) \
    }

#include <string>
#include <string_view>

namespace engine {

template <class T>
concept HasFields = requires {
    T::FieldsTypeName();
};

// Where a type's own consistency checks report what its field list alone cannot express (an
// index past the end of another field's array, a size that must not be negative). A type
// opts in with `void CheckFields(FieldProblems& problems) const`; the asset reader calls it
// after the fields read cleanly, so a broken file fails to load and names the field.
class FieldProblems {
public:
    virtual ~FieldProblems() = default;
    virtual void Add(std::string_view field, const std::string& message) = 0;
};

template <class T>
concept HasFieldChecks = requires(const T& value, FieldProblems& problems) {
    value.CheckFields(problems);
};

}  // namespace engine
