#pragma once

#include <cmath>
#include <concepts>
#include <string>
#include <type_traits>

#include "engine/net/BufferReader.h"
#include "engine/net/BufferWriter.h"

namespace engine::net {

// One serializer that either writes or reads, so that a record lists its fields once:
//   template <class S> void NetworkSerialize(S& s) { s.SerializeValue(Current); s.SerializeValue(Maximum); }
class BufferSerializer {
public:
    explicit BufferSerializer(BufferWriter& writer) : _writer(&writer) {}
    explicit BufferSerializer(BufferReader& reader) : _reader(&reader) {}

    bool IsReader() const { return _reader != nullptr; }
    bool IsWriter() const { return _writer != nullptr; }

    template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) void SerializeValue(T& value) {
        if (_writer)
            _writer->WriteValue(value);
        else
            value = _reader->ReadValue<T>();
    }
    void SerializeValue(Vector3& value) {
        if (_writer)
            _writer->WriteVector3(value);
        else
            value = _reader->ReadVector3();
    }
    void SerializeValue(Quaternion& value) {
        if (_writer)
            _writer->WriteQuaternion(value);
        else
            value = _reader->ReadQuaternion();
    }
    void SerializeValue(std::string& value) {
        if (_writer)
            _writer->WriteString(value);
        else
            value = _reader->ReadString();
    }

private:
    BufferWriter* _writer = nullptr;
    BufferReader* _reader = nullptr;
};

template <class T>
concept SelfSerializing = requires(T& value, BufferSerializer& s) {
    value.NetworkSerialize(s);
};

// How a replicated value travels: raw little-endian for numbers and enums, x y z (w) floats
// for vectors and rotations, counted UTF-8 for strings, and a record's own NetworkSerialize.
template <class T>
struct NetworkValue {
    static void Write(BufferWriter& writer, const T& value) {
        if constexpr (SelfSerializing<T>) {
            BufferSerializer s(writer);
            const_cast<T&>(value).NetworkSerialize(s);
        } else if constexpr (std::is_same_v<T, Vector3>) {
            writer.WriteVector3(value);
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            writer.WriteQuaternion(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            writer.WriteString(value);
        } else {
            static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "no network form for this type");
            writer.WriteValue(value);
        }
    }
    static void Read(BufferReader& reader, T& value) {
        if constexpr (SelfSerializing<T>) {
            BufferSerializer s(reader);
            value.NetworkSerialize(s);
        } else if constexpr (std::is_same_v<T, Vector3>) {
            value = reader.ReadVector3();
        } else if constexpr (std::is_same_v<T, Quaternion>) {
            value = reader.ReadQuaternion();
        } else if constexpr (std::is_same_v<T, std::string>) {
            value = reader.ReadString();
        } else {
            value = reader.template ReadValue<T>();
        }
    }
    // Whether a write changes nothing and need not travel. NaN equals NaN here, so an unchanged
    // NaN is not sent every frame.
    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else {
            return a == b;
        }
    }
};

}  // namespace engine::net
