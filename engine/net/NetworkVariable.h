#pragma once

#include "engine/core/Event.h"
#include "engine/net/NetworkSerialization.h"
#include "engine/net/NetworkVariableBase.h"

namespace engine::net {

// A replicated value: u8, bool, int, float, a 64-bit object reference, a vector, a string or a
// small record with NetworkSerialize. OnValueChangedEvent(previous, current) is raised on a
// peer when a new value arrives there, and on the writer when it writes a different value.
template <class T>
class NetworkVariable final : public NetworkVariableBase {
public:
    explicit NetworkVariable(T initial = T{},
                             NetworkVariableReadPermission read = NetworkVariableReadPermission::Everyone,
                             NetworkVariableWritePermission write = NetworkVariableWritePermission::Server)
        : NetworkVariableBase(read, write), _value(std::move(initial)) {}

    const T& Value() const { return _value; }

    // Ignored (logged) on a peer that may not write; a value equal to the present one sends nothing.
    void SetValue(const T& value) {
        if (!CheckLocalWrite()) return;
        if (NetworkValue<T>::Same(_value, value)) return;
        T previous = std::move(_value);
        _value = value;
        PublishChange();
        OnValueChangedEvent.Raise(previous, _value);
    }

    Event<const T&, const T&> OnValueChangedEvent;

    void WriteFull(BufferWriter& writer) const override { NetworkValue<T>::Write(writer, _value); }
    void ReadFull(BufferReader& reader) override {
        T value = _value;
        NetworkValue<T>::Read(reader, value);
        _value = std::move(value);
    }
    void WriteLastChange(BufferWriter& writer) const override { NetworkValue<T>::Write(writer, _value); }
    void ReadChange(BufferReader& reader) override {
        T value = _value;
        NetworkValue<T>::Read(reader, value);
        T previous = std::move(_value);
        _value = std::move(value);
        OnValueChangedEvent.Raise(previous, _value);
    }

private:
    T _value;
};

}  // namespace engine::net
