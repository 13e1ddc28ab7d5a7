#include "engine/net/NetworkAnimator.h"

#include "engine/net/NetworkManager.h"

namespace engine::net {

NetworkAnimator::NetworkAnimator() : _parameters(*this) {}

bool NetworkAnimator::HasAuthority() const {
    const NetworkManager* manager = GetNetworkManager();
    if (!manager || !manager->IsListening() || !IsSpawned()) return true;
    return IsServerAuthoritative() ? manager->IsServer() : IsOwner();
}

void NetworkAnimator::InitializeVariables() {
    _parameters.SetPermissions(NetworkVariableReadPermission::Everyone,
                               IsServerAuthoritative() ? NetworkVariableWritePermission::Server
                                                       : NetworkVariableWritePermission::Owner);
    RegisterVariable("parameters", _parameters);
}

void NetworkAnimator::SetInteger(int32_t id, int32_t value) {
    _parameters.Set(id, Parameter{Kind::Integer, value, 0.0f});
}
void NetworkAnimator::SetFloat(int32_t id, float value) {
    _parameters.Set(id, Parameter{Kind::Float, 0, value});
}
void NetworkAnimator::SetBool(int32_t id, bool value) {
    _parameters.Set(id, Parameter{Kind::Bool, value ? 1 : 0, 0.0f});
}
void NetworkAnimator::SetTrigger(int32_t id) { _parameters.Set(id, Parameter{Kind::Trigger, 0, 0.0f}); }

int32_t NetworkAnimator::GetInteger(int32_t id) const {
    const Parameter* p = _parameters.Find(id);
    return p && p->kind == Kind::Integer ? p->integer : 0;
}
float NetworkAnimator::GetFloat(int32_t id) const {
    const Parameter* p = _parameters.Find(id);
    return p && p->kind == Kind::Float ? p->number : 0.0f;
}
bool NetworkAnimator::GetBool(int32_t id) const {
    const Parameter* p = _parameters.Find(id);
    return p && p->kind == Kind::Bool && p->integer != 0;
}

const NetworkAnimator::Parameter* NetworkAnimator::Parameters::Find(int32_t id) const {
    const auto it = _values.find(id);
    return it == _values.end() ? nullptr : &it->second;
}

void NetworkAnimator::Parameters::Set(int32_t id, const Parameter& value) {
    if (!CheckLocalWrite()) return;
    if (value.kind != Kind::Trigger) {
        auto it = _values.find(id);
        if (it != _values.end() && it->second.kind == value.kind && it->second.integer == value.integer &&
            it->second.number == value.number)
            return;
        _values[id] = value;
    }
    _lastId = id;
    _last = value;
    PublishChange();
}

void NetworkAnimator::Parameters::WriteEntry(BufferWriter& writer, int32_t id, const Parameter& value) {
    writer.WriteByte(static_cast<uint8_t>(value.kind));
    writer.WriteValue(id);
    switch (value.kind) {
        case Kind::Integer:
            writer.WriteValue(value.integer);
            break;
        case Kind::Float:
            writer.WriteValue(value.number);
            break;
        case Kind::Bool:
            writer.WriteBool(value.integer != 0);
            break;
        case Kind::Trigger:
            break;
    }
}

std::pair<int32_t, NetworkAnimator::Parameter> NetworkAnimator::Parameters::ReadEntry(BufferReader& reader) {
    const uint8_t kind = reader.ReadByte();
    if (kind > 3) throw NetworkBufferException("unknown animator parameter kind " + std::to_string(kind));
    Parameter value;
    value.kind = static_cast<Kind>(kind);
    const int32_t id = reader.ReadValue<int32_t>();
    switch (value.kind) {
        case Kind::Integer:
            value.integer = reader.ReadValue<int32_t>();
            break;
        case Kind::Float:
            value.number = reader.ReadValue<float>();
            break;
        case Kind::Bool:
            value.integer = reader.ReadBool() ? 1 : 0;
            break;
        case Kind::Trigger:
            break;
    }
    return {id, value};
}

void NetworkAnimator::Parameters::WriteFull(BufferWriter& writer) const {
    writer.WriteValue(static_cast<uint32_t>(_values.size()));
    for (const auto& [id, value] : _values) WriteEntry(writer, id, value);
}

void NetworkAnimator::Parameters::ReadFull(BufferReader& reader) {
    const uint32_t count = reader.ReadValue<uint32_t>();
    if (static_cast<uint64_t>(count) * 5 > reader.Remaining())
        throw NetworkBufferException("an animator state of " + std::to_string(count) +
                                     " entries passes the end");
    std::map<int32_t, Parameter> values;
    for (uint32_t i = 0; i < count; ++i) {
        auto [id, value] = ReadEntry(reader);
        if (value.kind != Kind::Trigger) values[id] = value;
    }
    _values = std::move(values);
}

void NetworkAnimator::Parameters::WriteLastChange(BufferWriter& writer) const {
    WriteEntry(writer, _lastId, _last);
}

void NetworkAnimator::Parameters::ReadChange(BufferReader& reader) {
    auto [id, value] = ReadEntry(reader);
    if (value.kind == Kind::Trigger) {
        _owner.OnTriggerEvent.Raise(id);
        return;
    }
    _values[id] = value;
    _owner.OnParameterChangedEvent.Raise(id);
}

}  // namespace engine::net
