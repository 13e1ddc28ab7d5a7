#pragma once

// One field list per readable type. It serves loading from JSON, saving, validation and
// the debug dump: each of those is a visitor called as visitor("name", self.name) for every
// field, in declaration order.
//
//   struct Tuning : engine::DataAsset {
//       float speed = 0.9f;
//       ENGINE_FIELDS(Tuning, speed)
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

// FieldsOwner records which class wrote the list: a class that inherits its base's list
// (forgot its own) or names another class (a copied line) is refused where it is registered,
// and a copied name inside the class body is refused at once.
#define ENGINE_FIELDS_OWNER(Type)                                                                \
    using FieldsOwner = Type;                                                                    \
    void FieldsOwnerCheck() const {                                                              \
        static_assert(std::is_same_v<Type, std::remove_cvref_t<decltype(*this)>>,                \
                      "ENGINE_FIELDS names another class: write ENGINE_FIELDS(ThisClass, ...)"); \
    }                                                                                            \
    static constexpr const char* FieldsTypeName() { return #Type; }

#define ENGINE_FIELDS(Type, ...)                                     \
    ENGINE_FIELDS_OWNER(Type)                                        \
    template <class Visitor, class Self>                             \
    static void VisitFields(Visitor& visitor, Self& self) {          \
        (void)visitor;                                               \
        (void)self;                                                  \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELDS_VISIT_ONE, __VA_ARGS__) \
    }

#define ENGINE_FIELDS_DERIVED(Type, Base, ...)                       \
    ENGINE_FIELDS_OWNER(Type)                                        \
    template <class Visitor, class Self>                             \
    static void VisitFields(Visitor& visitor, Self& self) {          \
        Base::VisitFields(visitor, self);                            \
        ENGINE_FIELDS_FOR_EACH(ENGINE_FIELDS_VISIT_ONE, __VA_ARGS__) \
    }

#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class T>
concept HasFields = requires {
    T::FieldsTypeName();
};

// The class wrote its own field list (not inherited from its base, not copied from another).
template <class T>
concept HasOwnFields = HasFields<T> && std::is_same_v<typename T::FieldsOwner, T>;

// Where a readable type checks what its field list alone cannot express (an index past the end
// of another field's array, a state named by a transition that does not exist, keys that must be
// unique) and builds what follows from its fields (lookup tables, a dictionary kept as two
// lists). A type opts in with `void OnFieldsRead(FieldProblems& problems)` (const or not); the
// asset reader calls it once every field has been read without a problem, so one mistake is
// reported once, and a problem it adds fails the load like a field of the wrong type does.
// Instances filled in code run the same hook through assets::CheckFieldsInCode.
class FieldProblems {
public:
    virtual ~FieldProblems() = default;
    // `field` is a path below the checked record ("states[2].transitions").
    void Add(std::string_view field, const std::string& message) {
        ++_count;
        Report(field, message);
    }
    size_t Count() const { return _count; }

protected:
    virtual void Report(std::string_view field, const std::string& message) = 0;

private:
    size_t _count = 0;
};

template <class T>
concept HasFieldChecks = requires(T& value, FieldProblems& problems) {
    value.OnFieldsRead(problems);
};

}  // namespace engine
