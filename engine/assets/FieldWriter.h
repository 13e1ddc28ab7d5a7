/*
 * Turns typed field values into JSON, choosing the form at compile time from the field's type.
 * Write handles single values and calls itself for vector elements, while records go through
 * WriteRecord, whose FieldWriter calls Write again for the fields it is handed. The WriteContext
 * passed along carries the shared state: the ids of the objects being written, the mode, and the
 * outside objects and held assets collected on the way. The ids have to be filled in before
 * writing starts, because an object missing from them is treated as outside.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/FieldContext.h"
#include "engine/assets/FieldReader.h"
#include "engine/assets/Json.h"

namespace engine::assets {

template <class T>
Json Write(const T& value, WriteContext& ctx);

// Writes a record's fields in declaration order, in the form the reader accepts.
class FieldWriter {
public:
    FieldWriter(Json& object, WriteContext& ctx) : _object(object), _ctx(ctx) {}

    template <class F>
    void operator()(const char* name, const F& field) {
        _object[name] = Write(field, _ctx);
    }

private:
    Json& _object;
    WriteContext& _ctx;
};

template <class T>
Json WriteRecord(const T& record, WriteContext& ctx) {
    Json object = Json::object();
    FieldWriter writer(object, ctx);
    T::VisitFields(writer, record);
    return object;
}

// Gives null for an empty reference and a "ref" with the id for an object in ctx.ids, whatever the
// mode. Only an object missing from that map depends on the mode.
template <class T>
Json WriteObjectRef(const Ref<T>& value, WriteContext& ctx) {
    T* target = value.Get();
    if (!target) return nullptr;
    const Object* object = static_cast<const Object*>(target);
    if (auto it = ctx.ids.find(object); it != ctx.ids.end()) return Json{{"ref", it->second}};
    switch (ctx.mode) {
        case WriteContext::Mode::Clone: {
            // emplace leaves an existing entry alone, so repeated references share one id. With
            // nextExternalId at 6, the first outside object gets 6, a second reference to it gives
            // 6 again, and the next object gets 7.
            auto [it, added] = ctx.externalIds.emplace(object, ctx.nextExternalId);
            if (added) {
                ctx.externals.emplace_back(ctx.nextExternalId, const_cast<Object*>(object));
                ++ctx.nextExternalId;
            }
            return Json{{"ref", it->second}};
        }
        case WriteContext::Mode::Dump:
            return Json{{"external", DescribeObject(*object)}};
        case WriteContext::Mode::Save:
            break;
    }
    // A saved file cannot name an object outside what it holds.
    return nullptr;
}

template <class T>
Json Write(const T& value, WriteContext& ctx) {
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (IsGlmVec<T>::value) {
        Json array = Json::array();
        for (glm::length_t i = 0; i < T::length(); ++i) array.push_back(Write(value[i], ctx));
        return array;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        // Four components, so that a copy gets exactly the same rotation.
        return Json::array({static_cast<double>(value.x), static_cast<double>(value.y),
                            static_cast<double>(value.z), static_cast<double>(value.w)});
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json::array({static_cast<double>(value.r), static_cast<double>(value.g),
                            static_cast<double>(value.b), static_cast<double>(value.a)});
    } else if constexpr (IsStdVector<T>::value) {
        Json array = Json::array();
        for (const auto& item : value) {
            const typename T::value_type copy = item;  // std::vector<bool> hands out proxies
            array.push_back(Write(copy, ctx));
        }
        return array;
    } else if constexpr (IsAssetRef<T>::value || IsTemplateRef<T>::value) {
        // A clone keeps the loaded asset itself and writes its index in the held list, 0 for the
        // first. A reference with no asset loaded falls through to its address, or to null if that
        // is empty.
        if (ctx.mode == WriteContext::Mode::Clone && value.asset) {
            if constexpr (IsAssetRef<T>::value) {
                ctx.heldAssets.push_back(value.asset);
                return Json{{"held", ctx.heldAssets.size() - 1}};
            } else {
                ctx.heldTemplates.push_back(value.asset);
                return Json{{"held", ctx.heldTemplates.size() - 1}};
            }
        }
        if (value.address.empty()) return nullptr;
        return value.address;
    } else if constexpr (std::is_same_v<T, SceneRef>) {
        if (value.address.empty()) return nullptr;
        return value.address;
    } else if constexpr (IsObjectRef<T>::value) {
        return WriteObjectRef(value, ctx);
    } else if constexpr (HasFields<T>) {
        return WriteRecord(value, ctx);
    } else {
        // The condition depends on T, so it fails only when this branch is instantiated.
        static_assert(DependentFalse<T>, "this field type cannot be written to an asset file");
    }
}

}  // namespace engine::assets
