#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine::di {

// The readable name of a type without namespace qualifiers ("Cache<Entry>"),
// as errors and logs show it.
std::string ReadableTypeName(const std::type_info& type);
std::string ReadableTypeName(std::type_index type);

template <class T>
std::string TypeName() {
    return ReadableTypeName(typeid(T));
}

}  // namespace engine::di
