#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkVariableBase.h"

namespace engine::net {

// Replicates animator parameters (by id: integers, floats, bools) and triggers from the peer
// with authority to every other peer, in the reliable stream; late joiners get the parameters
// with the spawn, never past triggers. The host has authority unless OnIsServerAuthoritative
// says otherwise, which gives it to the owner. Other peers hear changes through the events and
// feed them to their animator.
class NetworkAnimator : public NetworkBehaviour {
public:
    ENGINE_FIELDS(NetworkAnimator)

    NetworkAnimator();

    bool IsServerAuthoritative() const { return OnIsServerAuthoritative(); }
    bool HasAuthority() const;

    // On the peer with authority (elsewhere ignored, logged).
    void SetInteger(int32_t id, int32_t value);
    void SetFloat(int32_t id, float value);
    void SetBool(int32_t id, bool value);
    void SetTrigger(int32_t id);

    int32_t GetInteger(int32_t id) const;
    float GetFloat(int32_t id) const;
    bool GetBool(int32_t id) const;

    // A parameter that arrived (id).
    Event<int32_t> OnParameterChangedEvent;
    // A trigger that arrived (id).
    Event<int32_t> OnTriggerEvent;

protected:
    virtual bool OnIsServerAuthoritative() const { return true; }
    void InitializeVariables() override;

private:
    enum class Kind : uint8_t { Integer = 0, Float = 1, Bool = 2, Trigger = 3 };
    struct Parameter {
        Kind kind = Kind::Integer;
        int32_t integer = 0;
        float number = 0.0f;
    };

    class Parameters final : public NetworkVariableBase {
    public:
        explicit Parameters(NetworkAnimator& owner)
            : NetworkVariableBase(NetworkVariableReadPermission::Everyone,
                                  NetworkVariableWritePermission::Server),
              _owner(owner) {}
        void Set(int32_t id, const Parameter& value);
        void WriteFull(BufferWriter& writer) const override;
        void ReadFull(BufferReader& reader) override;
        void WriteLastChange(BufferWriter& writer) const override;
        void ReadChange(BufferReader& reader) override;
        const Parameter* Find(int32_t id) const;

    private:
        static void WriteEntry(BufferWriter& writer, int32_t id, const Parameter& value);
        static std::pair<int32_t, Parameter> ReadEntry(BufferReader& reader);
        NetworkAnimator& _owner;
        std::map<int32_t, Parameter> _values;
        int32_t _lastId = 0;
        Parameter _last;
    };

    Parameters _parameters;
};

}  // namespace engine::net
