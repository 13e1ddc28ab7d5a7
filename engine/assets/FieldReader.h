/*
 * Turns parsed JSON into C++ field values, choosing the conversion at compile time from the
 * field's type. ReadRecord lets a type's VisitFields drive a FieldReader, which calls Read for
 * each key present; Read recurses into itself for array elements and into ReadRecord for nested
 * records. Problems go to the context's error list under a path such as "doors[2].speed" and
 * reading continues, so one pass can collect several. Code that must know whether a part failed
 * compares ErrorCount before and after it. Arrays and nested records are built aside and assigned
 * only when that count did not grow.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vector_relational.hpp>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/AssetException.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldContext.h"
#include "engine/assets/Json.h"
#include "engine/core/Fields.h"
#include "engine/math/Math.h"
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine::assets {

// These traits are false by default and true for one template family, which is how Read picks its
// branch. The reference traits also expose Target, the type the reference has to lead to.
template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsGlmVec : std::false_type {};
template <glm::length_t L, class T, glm::qualifier Q>
struct IsGlmVec<glm::vec<L, T, Q>> : std::true_type {};

template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsTemplateRef : std::false_type {};
template <class T>
struct IsTemplateRef<TemplateRef<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsObjectRef : std::false_type {};
template <class T>
struct IsObjectRef<Ref<T>> : std::true_type {
    using Target = T;
};

// Depends on the template parameter, so the static_assert using it fires only when Read is
// instantiated for an unsupported type; a plain false could be rejected without any such use.
template <class>
inline constexpr bool DependentFalse = false;

// Declared ahead because the calls form a circle: FieldReader calls Read, which reaches
// FieldReader again through ReadRecord.
template <class T>
void Read(const Json& json, T& value, ReadContext& ctx, const std::string& path);

// Visits a record's fields, reading those present in the JSON object; afterwards reports
// keys that name no field (a misspelt field would otherwise silently keep its default).
class FieldReader {
public:
    // Keeps references to the JSON object and the context, so both must outlive the reader.
    FieldReader(const Json& object, ReadContext& ctx, std::string prefix)
        : _object(object), _ctx(ctx), _prefix(std::move(prefix)) {}

    template <class F>
    void operator()(const char* name, F& field) {
        _known.push_back(name);
        auto it = _object.find(name);
        // A missing key is no error: the field keeps the value it already had, normally its
        // default.
        if (it == _object.end()) return;
        Read(*it, field, _ctx, FieldPath(_prefix, name));
    }

    // Call only after VisitFields has run, because until then the list of known names is empty and
    // every key would be reported.
    void ReportUnknownKeys() const {
        for (auto it = _object.begin(); it != _object.end(); ++it) {
            bool known = false;
            for (const char* name : _known)
                if (it.key() == name) {
                    known = true;
                    break;
                }
            if (!known) _ctx.FieldError(FieldPath(_prefix, it.key().c_str()), "unknown field");
        }
    }

private:
    const Json& _object;
    ReadContext& _ctx;
    std::string _prefix;
    // Pointers, not copies: the names must stay alive until ReportUnknownKeys, as string literals
    // do.
    std::vector<const char*> _known;
};

// Fills the record in place, field by field, so a failure can leave it partly changed; Read hands
// in a copy for that reason. An empty prefix means the outermost record, whose fields are then
// reported by bare name.
template <class T>
void ReadRecord(const Json& json, T& record, ReadContext& ctx, const std::string& prefix) {
    if (!json.is_object()) {
        ctx.FieldError(prefix.empty() ? "fields" : prefix,
                       std::string("expected an object, got ") + JsonTypeName(json));
        return;
    }
    const size_t before = ctx.ErrorCount();
    FieldReader reader(json, ctx, prefix);
    T::VisitFields(reader, record);
    reader.ReportUnknownKeys();
    if constexpr (HasFieldChecks<T>) {
        // Only a record whose fields read cleanly is checked, so one mistake is reported once.
        if (ctx.ErrorCount() != before) return;
        ContextProblems problems(ctx, prefix);
        record.OnFieldsRead(problems);
    }
}

// Returns false and leaves out untouched when the value does not fit. std::in_range compares by
// mathematical value, so 300 for a uint8_t is refused with "(0 to 255)" and -1 for an unsigned
// type is refused instead of wrapping.
template <class I>
bool ReadInteger(const Json& json, I& out, ReadContext& ctx, const std::string& path) {
    const auto outOfRange = [&](const std::string& text) {
        ctx.FieldError(path, "value " + text + " is out of range (" +
                                 std::to_string(std::numeric_limits<I>::min()) + " to " +
                                 std::to_string(std::numeric_limits<I>::max()) + ")");
        return false;
    };
    // Must come before the signed test, which is also true for unsigned numbers: a value above the
    // int64_t maximum read as signed would turn negative.
    if (json.is_number_unsigned()) {
        const uint64_t v = json.get<uint64_t>();
        if (!std::in_range<I>(v)) return outOfRange(std::to_string(v));
        out = static_cast<I>(v);
        return true;
    }
    if (json.is_number_integer()) {
        const int64_t v = json.get<int64_t>();
        if (!std::in_range<I>(v)) return outOfRange(std::to_string(v));
        out = static_cast<I>(v);
        return true;
    }
    if (json.is_number_float()) {
        // 3.0 is an integer written loosely; 3.5 is a mistake.
        const double d = json.get<double>();
        // The limits lie just inside the int64_t range of about 9.223e18, which keeps the cast
        // below defined. So 1e3 gives 1000, while 1e19 is reported as not an integer.
        if (std::isfinite(d) && std::floor(d) == d && d >= -9.2e18 && d <= 9.2e18) {
            const auto v = static_cast<int64_t>(d);
            if (!std::in_range<I>(v)) return outOfRange(json.dump());
            out = static_cast<I>(v);
            return true;
        }
        ctx.FieldError(path, "expected an integer, got " + json.dump());
        return false;
    }
    ctx.FieldError(path, std::string("expected an integer, got ") + JsonTypeName(json));
    return false;
}

template <class F>
bool ReadFloat(const Json& json, F& out, ReadContext& ctx, const std::string& path) {
    if (!json.is_number()) {
        ctx.FieldError(path, std::string("expected a number, got ") + JsonTypeName(json));
        return false;
    }
    const double d = json.get<double>();
    // Checked before narrowing, since converting a double beyond F's range is undefined. For a
    // float, whose maximum is about 3.4e38, 1e39 is refused.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
        ctx.FieldError(path, "value " + json.dump() + " is out of range");
        return false;
    }
    out = static_cast<F>(d);
    return true;
}

// Reads an array of `minimum` to `maximum` numbers into out[0..]; returns the count read or 0.
inline size_t ReadNumberArray(const Json& json, float* out, size_t minimum, size_t maximum, ReadContext& ctx,
                              const std::string& path) {
    const auto expected = [&] {
        return minimum == maximum
                   ? "an array of " + std::to_string(minimum) + " numbers"
                   : "an array of " + std::to_string(minimum) + " to " + std::to_string(maximum) + " numbers";
    };
    if (!json.is_array()) {
        ctx.FieldError(path, "expected " + expected() + ", got " + JsonTypeName(json));
        return 0;
    }
    // Checking the length before the loop is what keeps the writes inside out, which must have
    // room for maximum floats.
    if (json.size() < minimum || json.size() > maximum) {
        ctx.FieldError(path, "expected " + expected() + ", got " + std::to_string(json.size()) + " elements");
        return 0;
    }
    // A bad element does not stop the loop, so each one is reported under its own index. By then
    // out may be partly written, which is why callers pass a local buffer and copy from it only on
    // success.
    const size_t before = ctx.ErrorCount();
    for (size_t i = 0; i < json.size(); ++i)
        ReadFloat(json[i], out[i], ctx, path + "[" + std::to_string(i) + "]");
    // Zero can stand for failure only while minimum is above 0, as it is for the callers here.
    return ctx.ErrorCount() == before ? json.size() : 0;
}

// Null and "" both mean "no reference".
inline bool ReadAddress(const Json& json, std::string& address, ReadContext& ctx, const std::string& path) {
    if (json.is_null()) {
        address.clear();
        return true;
    }
    if (!json.is_string()) {
        ctx.FieldError(path, std::string("expected an address string or null, got ") + JsonTypeName(json));
        return false;
    }
    address = json.get<std::string>();
    return true;
}

// A clone carries its asset references as {"held": index} into the context's tables.
template <class Table>
bool ReadHeld(const Json& json, const Table* table, typename Table::value_type& out, ReadContext& ctx,
              const std::string& path) {
    // The result says whether the JSON was a held reference, not whether it resolved. False sends
    // the caller on to read an address; without a table, {"held": 0} therefore ends up reported
    // there as a wrong type.
    if (!table || !json.is_object() || !json.contains("held")) return false;
    const Json& index = json["held"];
    // With two entries in the table, 0 and 1 are accepted; 2, -1 and 1.0 are not. True is still
    // returned, with out unchanged, so that the caller does not report the same value again as a
    // bad address.
    if (!index.is_number_unsigned() || index.get<uint64_t>() >= table->size()) {
        ctx.FieldError(path, "bad held reference " + json.dump());
        return true;
    }
    out = (*table)[index.get<size_t>()];
    return true;
}

template <class T>
void ReadObjectRef(const Json& json, Ref<T>& value, ReadContext& ctx, const std::string& path) {
    static_assert(std::is_base_of_v<Object, T>, "Ref fields point at scene objects or components");
    if (json.is_null()) {
        value = nullptr;
        return;
    }
    // Exactly one key is allowed, so an extra key beside "ref" is an error too.
    if (!json.is_object() || json.size() != 1 || !json.contains("ref")) {
        ctx.FieldError(path, "expected {\"ref\": id} or null, got " + std::string(JsonTypeName(json)));
        return;
    }
    int64_t id = 0;
    if (!ReadInteger(json["ref"], id, ctx, path + ".ref")) return;
    if (!ctx.refs) {
        ctx.FieldError(path, "object references are only allowed in scenes and templates");
        return;
    }
    // The id is resolved right here, so the table must be complete before fields are read;
    // otherwise a reference to something later in the file would count as dangling.
    const auto it = ctx.refs->find(id);
    if (it == ctx.refs->end()) {
        ctx.FieldError(path, "dangling reference: no object or component has id " + std::to_string(id));
        return;
    }
    const RefTarget& target = it->second;
    if (target.isObject) {
        // True for GameObject itself and for its bases, so a Ref<Object> given an object's id
        // takes the object and not one of its components. While a file is only checked the pointer
        // is null, and the reference is set to null without an error.
        if constexpr (std::is_base_of_v<T, GameObject>) {
            value = target.object;
            return;
        } else {
            // An object's id may stand for a component on it. The first match in list order wins,
            // so when two components fit, the second can be reached only by its own id.
            for (Component* c : target.components)
                if (auto* typed = dynamic_cast<T*>(c)) {
                    value = typed;
                    return;
                }
            ctx.FieldError(path, "id " + std::to_string(id) + " names " + target.description +
                                     ", which has no " + TypeNameOf<T>() + " component");
            return;
        }
    }
    // The id names a component here. A component's id does not stand for the object that owns it,
    // so a Ref<GameObject> given one is reported as a mismatch.
    if (auto* typed = dynamic_cast<T*>(target.component)) {
        value = typed;
        return;
    }
    ctx.FieldError(path, "type mismatch: id " + std::to_string(id) + " names " + target.description +
                             ", which is not a " + TypeNameOf<T>());
}

template <class T>
void Read(const Json& json, T& value, ReadContext& ctx, const std::string& path) {
    // bool has to be tested before the integral branch, because it is an integral type as well and
    // would otherwise be read as a number.
    if constexpr (std::is_same_v<T, bool>) {
        if (json.is_boolean())
            value = json.get<bool>();
        else
            ctx.FieldError(path, std::string("expected a boolean, got ") + JsonTypeName(json));
    } else if constexpr (std::is_integral_v<T>) {
        // Read into a local first, so a failed read leaves the field's earlier value in place.
        T v{};
        if (ReadInteger(json, v, ctx, path)) value = v;
    } else if constexpr (std::is_floating_point_v<T>) {
        T v{};
        if (ReadFloat(json, v, ctx, path)) value = v;
    } else if constexpr (std::is_enum_v<T>) {
        // Enums keep their integer values: they are stored and sent as such.
        std::underlying_type_t<T> raw{};
        // Only the range of the underlying type is checked; whether an enumerator has that value
        // is not.
        if (ReadInteger(json, raw, ctx, path)) value = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (json.is_string())
            value = json.get<std::string>();
        else
            ctx.FieldError(path, std::string("expected a string, got ") + JsonTypeName(json));
    } else if constexpr (IsGlmVec<T>::value) {
        constexpr size_t n = static_cast<size_t>(T::length());
        using Scalar = typename T::value_type;
        if constexpr (std::is_floating_point_v<Scalar>) {
            // Four floats suffice because a glm vector has at most four components.
            float v[4] = {};
            if (ReadNumberArray(json, v, n, n, ctx, path) == 0) return;
            for (size_t i = 0; i < n; ++i) value[static_cast<glm::length_t>(i)] = static_cast<Scalar>(v[i]);
        } else {
            if (!json.is_array() || json.size() != n) {
                ctx.FieldError(path, "expected an array of " + std::to_string(n) + " integers");
                return;
            }
            T v{};
            // Components are collected in v, so one bad component leaves the whole vector as it
            // was.
            const size_t before = ctx.ErrorCount();
            for (size_t i = 0; i < n; ++i)
                ReadInteger(json[i], v[static_cast<glm::length_t>(i)], ctx,
                            path + "[" + std::to_string(i) + "]");
            if (ctx.ErrorCount() == before) value = v;
        }
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        // The length decides the meaning: three numbers are Euler angles, four are a quaternion in
        // the order x, y, z, w. The constructor takes w first, hence v[3] in front: [0, 0, 0, 1]
        // is the identity. A count of 0 means the error is already reported, and the value stays.
        float v[4] = {};
        const size_t n = ReadNumberArray(json, v, 3, 4, ctx, path);
        if (n == 3)
            value = quat::Euler(v[0], v[1], v[2]);
        else if (n == 4) {
            // Unit input is kept bit for bit, so that a written rotation reads back unchanged.
            const Quaternion q(v[3], v[0], v[1], v[2]);
            // The tolerance applies to the squared length. [0, 0, 0, 2] has a squared length of 4,
            // which is 3 away from 1, so it is normalized to the identity.
            value = std::fabs(quat::Dot(q, q) - 1.0f) > 1e-5f ? quat::Normalize(q) : q;
        }
    } else if constexpr (std::is_same_v<T, Color>) {
        // The fourth component starts at 1 and keeps that when only three numbers are given, so
        // [1, 0, 0] becomes {1, 0, 0, 1}.
        float v[4] = {0, 0, 0, 1};
        if (ReadNumberArray(json, v, 3, 4, ctx, path) != 0) value = Color{v[0], v[1], v[2], v[3]};
    } else if constexpr (IsStdVector<T>::value) {
        if (!json.is_array()) {
            ctx.FieldError(path, std::string("expected an array, got ") + JsonTypeName(json));
            return;
        }
        // Has to precede the reserve below, which allocates for as many elements as the input
        // claims.
        if (json.size() > MaxArrayLength) {
            ctx.FieldError(path, "array of " + std::to_string(json.size()) +
                                     " elements is longer than the limit of " +
                                     std::to_string(MaxArrayLength));
            return;
        }
        // Arrays and records share this counter, so a list of records costs two levels. Counting
        // from 0, the limit of 64 allows 32 such lists inside one another.
        if (ctx.depth >= MaxNestingDepth) {
            ctx.FieldError(path, "nested deeper than " + std::to_string(MaxNestingDepth) + " levels");
            return;
        }
        ++ctx.depth;
        // The array replaces the field's old content instead of extending it: a default of {1, 2}
        // read with [5] becomes {5}. Each element starts value-initialized, not from a default at
        // the same index.
        T items;
        items.reserve(json.size());
        const size_t before = ctx.ErrorCount();
        for (size_t i = 0; i < json.size(); ++i) {
            typename T::value_type item{};
            Read(json[i], item, ctx, path + "[" + std::to_string(i) + "]");
            items.push_back(std::move(item));
        }
        --ctx.depth;
        if (ctx.ErrorCount() == before) value = std::move(items);
    } else if constexpr (IsAssetRef<T>::value) {
        using Target = typename IsAssetRef<T>::Target;
        static_assert(std::is_base_of_v<DataAsset, Target>, "AssetRef points at data assets");
        std::shared_ptr<DataAsset> held;
        // Tried before the address because a clone writes an object where a file has a string.
        // After a bad index held is still null, so the reference ends up empty.
        if (ReadHeld(json, ctx.heldAssets, held, ctx, path)) {
            value.asset = std::dynamic_pointer_cast<Target>(held);
            value.address = value.asset ? value.asset->GetAddress() : std::string();
            return;
        }
        std::string address;
        if (!ReadAddress(json, address, ctx, path)) return;
        if (address.empty()) {
            // Resets address and asset together, so an explicit null also clears a reference that
            // was set by default.
            value = T{};
            return;
        }
        // A failed load becomes an error of this field, so the remaining fields are still read.
        // Just the first problem of the referenced file is quoted.
        try {
            auto loaded = LoadReferencedDataAsset(ctx, address);
            auto typed = std::dynamic_pointer_cast<Target>(loaded);
            if (!typed) {
                ctx.FieldError(path, "data asset '" + address + "' is not a " + TypeNameOf<Target>());
                return;
            }
            // Moved only once the checks have passed, since the error messages before this still
            // need the address.
            value.address = std::move(address);
            value.asset = std::move(typed);
        } catch (const AssetException& e) {
            ctx.FieldError(path, "cannot load data asset '" + address + "': " + e.Problems().front());
        }
    } else if constexpr (IsTemplateRef<T>::value) {
        using Target = typename IsTemplateRef<T>::Target;
        std::shared_ptr<const Template> held;
        // A held template is taken over by index, without the load and the root component test
        // done for an address.
        if (ReadHeld(json, ctx.heldTemplates, held, ctx, path)) {
            value.asset = held;
            value.address = held ? held->GetAddress() : std::string();
            return;
        }
        std::string address;
        if (!ReadAddress(json, address, ctx, path)) return;
        if (address.empty()) {
            value = T{};
            return;
        }
        try {
            auto loaded = LoadReferencedTemplate(ctx, address);
            // The lambda captures nothing, so the unary plus below can turn it into the plain
            // function pointer TemplateRootHas takes; that lets the function live outside this
            // header without knowing Target.
            constexpr auto test = [](const Component& c) {
                return dynamic_cast<const Target*>(&c) != nullptr;
            };
            if (!TemplateRootHas(ctx, *loaded, +test)) {
                ctx.FieldError(path, "template '" + address + "' has no " + TypeNameOf<Target>() +
                                         " component on its root object");
                return;
            }
            value.address = std::move(address);
            value.asset = std::move(loaded);
        } catch (const AssetException& e) {
            ctx.FieldError(path, "cannot load template '" + address + "': " + e.Problems().front());
        }
    } else if constexpr (std::is_same_v<T, SceneRef>) {
        std::string address;
        if (!ReadAddress(json, address, ctx, path)) return;
        // Only the file's existence is checked and nothing is loaded, so problems inside the scene
        // do not show here. Null or "" skips the check and clears the address.
        if (!address.empty() && !SceneAddressExists(ctx, address)) {
            ctx.FieldError(path, "no scene at address '" + address + "'");
            return;
        }
        value.address = std::move(address);
    } else if constexpr (IsObjectRef<T>::value) {
        ReadObjectRef(json, value, ctx, path);
    } else if constexpr (HasFields<T>) {
        if (ctx.depth >= MaxNestingDepth) {
            ctx.FieldError(path, "nested deeper than " + std::to_string(MaxNestingDepth) + " levels");
            return;
        }
        ++ctx.depth;
        // Starts from the current value, so keys left out keep their defaults: {a = 1, b = 2} read
        // with {"b": 5} gives {1, 5}.
        T record = value;
        const size_t before = ctx.ErrorCount();
        ReadRecord(json, record, ctx, path);
        --ctx.depth;
        // Errors from the record's own OnFieldsRead count as well, so a nested record that fails
        // its checks is discarded whole.
        if (ctx.ErrorCount() == before) value = std::move(record);
    } else {
        static_assert(DependentFalse<T>, "this field type cannot be read from an asset file");
    }
}

}  // namespace engine::assets
