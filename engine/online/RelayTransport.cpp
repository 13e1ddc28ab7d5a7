/*
 * Runs the net layer's connections over a single RelayConnection. Relay data must be set for the
 * right role before StartServer or StartClient; after that, Poll turns relay events into listener
 * calls and then looks after timeouts and pings, while Send cuts packets into frames. Connections
 * live in _links by id, with _bySlot leading from a relay slot to that id, and both must change
 * together. A listener may shut the transport down during a call, so _relay and links have to be
 * looked up again after one.
 */
#include "engine/online/RelayTransport.h"

#include <algorithm>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/online/RelayConnection.h"

namespace engine::online {

using net::Channel;
using net::ConnectionId;
using net::ITransportListener;
using relay::PacketKind;
using Kind = RelayConnection::Event::Kind;

namespace {

// Malformed packets from one far end that are logged; later ones are only counted.
constexpr int32_t kLoggedMalformed = 8;
// Rounds of relay events handled per poll, so a flood cannot hold one frame for ever.
constexpr int kPollRounds = 16;

uint8_t ChannelIndex(Channel channel) { return static_cast<uint8_t>(channel); }

}  // namespace

void RegisterOnlineTypes(TypeRegistry& registry) { registry.RegisterComponent<RelayTransport>(); }

RelayTransport::RelayTransport() = default;

RelayTransport::~RelayTransport() { Close(); }

void RelayTransport::OnDestroy() { Close(); }

// Only stores what the next start will use; a link already running is not changed. The flag
// records the role, and Start refuses the other one.
void RelayTransport::SetHostRelayData(const Allocation& allocation) {
    _allocation = allocation;
    _hostConnectionData.clear();
    _hostData = true;
}

void RelayTransport::SetClientRelayData(const JoinAllocation& allocation) {
    // Keeps just the Allocation part of the join allocation, which is all that connecting needs;
    // the host's connection data is stored beside it.
    _allocation = static_cast<const Allocation&>(allocation);
    _hostConnectionData = allocation.hostConnectionData;
    _hostData = false;
}

bool RelayTransport::IsBound() const { return _relay && _relay->IsBound(); }

// At least 1 ms, so that a zero or negative setting still gives a usable duration.
std::chrono::milliseconds RelayTransport::Timeout() const {
    return std::chrono::milliseconds(std::max<int32_t>(timeoutMs, 1));
}

bool RelayTransport::Start(bool server) {
    // Any earlier link ends first, even when this start then fails. True means only that
    // connecting has begun; the bind is reported later through Poll.
    Close();
    if (!_allocation || _hostData != server) {
        Log::Error(server ? "[net] Cannot host through the relay: no host allocation was given"
                          : "[net] Cannot join through the relay: no join allocation was given");
        return false;
    }
    auto relay = std::make_unique<RelayConnection>(net::ChannelCount);
    // Where only: the allocation's key is a secret and never logged.
    const std::string where =
        _allocation->relayServer.host + ":" + std::to_string(_allocation->relayServer.port);
    if (!relay->Connect(*_allocation)) {
        Log::Error("[net] Cannot reach the relay at " + where);
        return false;
    }
    // Stored only after Connect succeeded, so a failed start leaves _relay empty and the other
    // methods see a stopped transport.
    _relay = std::move(relay);
    _isServer = server;
    _leaving = false;
    _dropped = 0;
    return true;
}

bool RelayTransport::StartServer() { return Start(true); }

bool RelayTransport::StartClient() { return Start(false); }

RelayTransport::Link* RelayTransport::Find(ConnectionId connection) {
    const auto it = _links.find(connection);
    return it == _links.end() ? nullptr : &it->second;
}

const RelayTransport::Link* RelayTransport::Find(ConnectionId connection) const {
    const auto it = _links.find(connection);
    return it == _links.end() ? nullptr : &it->second;
}

RelayTransport::Link* RelayTransport::FindSlot(uint8_t slot) {
    const auto it = _bySlot.find(slot);
    return it == _bySlot.end() ? nullptr : Find(it->second);
}

RelayTransport::Link& RelayTransport::AddLink(ConnectionId id, uint8_t slot, std::string playerId) {
    Link& link = _links[id];
    link.id = id;
    link.slot = slot;
    link.playerId = std::move(playerId);
    // Both times start at now, which gives a new link a full timeout before it counts as silent
    // and a full interval before its first ping.
    link.lastHeard = link.lastSent = Clock::now();
    // Send applies the same floor of 1024, so a smaller setting limits neither direction further.
    const size_t limit = static_cast<size_t>(std::max<int32_t>(maxPacketSize, 1024));
    for (auto& assembler : link.assemblers) assembler = relay::PacketAssembler(limit);
    _bySlot[slot] = id;
    return link;
}

void RelayTransport::Drop(ConnectionId connection, ITransportListener& listener) {
    const auto it = _links.find(connection);
    if (it == _links.end()) return;
    const auto slot = _bySlot.find(it->second.slot);
    // The slot may already belong to a newer connection, whose entry must stay.
    if (slot != _bySlot.end() && slot->second == connection) _bySlot.erase(slot);
    // Erased before the listener hears of it, so a call made from inside the callback no longer
    // finds the connection. Pointers to this link are invalid from here on, and a second Drop of
    // the same id does nothing.
    _links.erase(it);
    listener.OnTransportDisconnect(connection);
}

bool RelayTransport::SendPayload(const Link& link, std::span<const uint8_t> header,
                                 std::span<const uint8_t> body, uint8_t channel, bool reliable) {
    return _relay && _relay->Send(link.slot, header, body, channel, reliable);
}

// Sends a kind byte with no body, the only form PacketAssembler takes for pings and closes. The
// result is ignored: if the send fails, the far end has to find out by its timeout.
void RelayTransport::SendControl(uint8_t slot, PacketKind kind, uint8_t channel, bool reliable) {
    if (!_relay) return;
    const uint8_t header = static_cast<uint8_t>(kind);
    _relay->Send(slot, std::span<const uint8_t>(&header, 1), {}, channel, reliable);
}

void RelayTransport::Poll(ITransportListener& listener) {
    for (int round = 0; round < kPollRounds && _relay; ++round) {
        // A timeout of 0 takes what is there without waiting, so polling does not stall the
        // caller's frame.
        std::vector<RelayConnection::Event> events = _relay->Service(0);
        if (events.empty()) break;
        for (RelayConnection::Event& event : events) {
            // A listener may have shut the transport down.
            if (!_relay) return;
            switch (event.kind) {
                case Kind::Bound:
                    // The host is the client's one connection, with id 0, and it exists as soon as
                    // the relay accepts the bind. A host gets its connections from PeerJoined
                    // instead.
                    if (!_isServer) {
                        AddLink(0, relay::HostSlot, {});
                        listener.OnTransportConnect(0);
                    }
                    break;
                case Kind::Refused:
                    // The relay's own words, printable ASCII; the disconnect that follows ends it.
                    Log::Warning("[net] The relay refused this peer's allocation: " + event.text);
                    break;
                case Kind::PeerJoined: {
                    if (!_isServer) break;
                    // When a slot is handed out again while its old link still stands, the old
                    // connection ends first, so the listener sees the disconnect before the new
                    // connect.
                    if (Link* old = FindSlot(event.slot)) Drop(old->id, listener);
                    if (!_relay) return;
                    // Links that are closing do not take up room: with maxConnections 4 and four
                    // links, one of them closing, three are live and the newcomer gets in.
                    const auto live = std::count_if(_links.begin(), _links.end(),
                                                    [](const auto& entry) { return !entry.second.closing; });
                    if (live >= std::max<int32_t>(maxConnections, 0)) {
                        Log::Warning("[net] Closed relay slot " + std::to_string(event.slot) +
                                     ": no room for more connections");
                        // No link is made for this slot, so whatever it still sends is dropped and
                        // counted in HandleData.
                        SendControl(event.slot, PacketKind::Close, 0, true);
                        break;
                    }
                    const ConnectionId id = _nextConnection++;
                    AddLink(id, event.slot, std::move(event.playerId));
                    listener.OnTransportConnect(id);
                    break;
                }
                case Kind::PeerLeft:
                    if (!_isServer) break;
                    if (Link* link = FindSlot(event.slot)) Drop(link->id, listener);
                    break;
                case Kind::Data:
                    HandleData(event.slot, event.channel, event.payload, listener);
                    break;
                case Kind::Disconnected:
                    if (_isServer) {
                        Log::Error("[net] The relay closed the host's link (reason " +
                                   std::to_string(static_cast<uint32_t>(event.disconnectReason)) + ")");
                        // Closed before the listener is told, so that it may start the transport
                        // again from the callback. The events still in the list belong to the old
                        // link, hence the return.
                        Close();
                        listener.OnTransportFailure();
                        return;
                    } else {
                        // Read before it is cleared; it decides only whether the end of the link
                        // is worth a log line.
                        const bool wasLeaving = _leaving;
                        _leaving = false;
                        _links.clear();
                        _bySlot.clear();
                        if (!wasLeaving)
                            Log::Info("[net] The relay closed this client's link (reason " +
                                      std::to_string(static_cast<uint32_t>(event.disconnectReason)) + ")");
                        listener.OnTransportDisconnect(0);
                        return;
                    }
            }
        }
    }
    // Runs after the events, so data that has just arrived counts as heard before silence is
    // judged.
    if (_relay) CheckTimers(listener);
}

void RelayTransport::HandleData(uint8_t slot, uint8_t channel, std::span<const uint8_t> payload,
                                ITransportListener& listener) {
    // A client hears only its host; the relay tags the host's frames with slot 0.
    Link* link = _isServer ? FindSlot(slot) : (slot == relay::HostSlot ? Find(0) : nullptr);
    // The channel comes from the event and indexes the assemblers below, so it must be checked
    // first. A closing link is already finished for this side, and its late frames are dropped.
    if (!link || link->closing || channel >= net::ChannelCount) {
        ++_dropped;
        return;
    }
    // Any frame counts as a sign of life, even one that turns out to be malformed.
    link->lastHeard = Clock::now();
    const relay::PacketAssembler::Result result = link->assemblers[channel].Feed(payload);
    using Status = relay::PacketAssembler::Result::Status;
    switch (result.status) {
        case Status::Packet:
            // The listener may drop this link during the call, so link and result are not used
            // afterwards.
            listener.OnTransportData(link->id, channel == 0 ? Channel::Reliable : Channel::Unreliable,
                                     result.packet);
            break;
        case Status::Close: {
            const ConnectionId id = link->id;
            if (!_isServer) {
                // The host ended this client's connection; leave the relay quietly after it.
                _leaving = true;
                // The link to the relay stays up until what is queued has been acknowledged; Poll
                // must go on running to see the Disconnected event that follows.
                _relay->DisconnectLater();
            }
            Drop(id, listener);
            break;
        }
        case Status::Malformed:
            ++_dropped;
            // The count goes up for each one, but after the eighth from the same link the log
            // stays quiet.
            if (++link->malformed <= kLoggedMalformed)
                Log::Warning("[net] Dropped " + result.error + " from " + Describe(link->id));
            break;
        case Status::Ping:
        case Status::Pending:
            break;
    }
}

void RelayTransport::CheckTimers(ITransportListener& listener) {
    const Clock::time_point now = Clock::now();
    const auto timeout = Timeout();
    const auto interval = std::chrono::milliseconds(std::max<int32_t>(pingIntervalMs, 1));
    // Ids are gathered first and handled after the loop, because Drop erases from _links and calls
    // the listener, and either could upset the iteration.
    std::vector<ConnectionId> silent;
    std::vector<ConnectionId> closed;
    for (auto& [id, link] : _links) {
        if (link.closing) {
            // A closing link normally goes when the relay reports the peer or the link gone; this
            // bounds the wait if no such report comes.
            if (now - link.closingSince > timeout) closed.push_back(id);
            continue;
        }
        // Only what is received counts, so a quiet link lives on the far end's pings. If they come
        // every 1000 ms, a timeout of 5000 ms survives a few lost ones; a timeout shorter than
        // their interval would end healthy links.
        if (now - link.lastHeard > timeout) {
            silent.push_back(id);
            continue;
        }
        // Send renews lastSent as well, so a link with regular traffic needs no pings. They go
        // unreliably, since a lost one is soon followed by another.
        if (now - link.lastSent >= interval && _relay->IsBound()) {
            SendControl(link.slot, PacketKind::Ping, ChannelIndex(Channel::Unreliable), false);
            link.lastSent = now;
        }
    }
    for (ConnectionId id : silent) {
        if (!_relay) return;
        Link* link = Find(id);
        // A listener told of an earlier timeout may have ended this connection too.
        if (!link) continue;
        Log::Warning("[net] " + Describe(id) + " timed out");
        SendControl(link->slot, PacketKind::Close, 0, true);
        if (!_isServer) {
            _leaving = true;
            _relay->DisconnectLater();
        }
        Drop(id, listener);
    }
    for (ConnectionId id : closed) {
        if (!_relay) return;
        // Ids that have gone in the meantime are ignored by Drop, so no lookup is needed here.
        Drop(id, listener);
    }
}

bool RelayTransport::Send(ConnectionId connection, Channel channel, std::span<const uint8_t> data) {
    Link* link = Find(connection);
    // Empty data is turned away because the receiving assembler refuses a packet without a body.
    if (!_relay || !link || link->closing || data.empty()) return false;
    if (data.size() > static_cast<size_t>(std::max<int32_t>(maxPacketSize, 1024))) {
        Log::Error("[net] A packet of " + std::to_string(data.size()) + " bytes is larger than the limit");
        return false;
    }
    // Kept between 64 bytes and 16 MiB, which leaves room for the kind byte and at least 63 bytes
    // of data in a frame.
    const size_t frame = static_cast<size_t>(std::clamp<int32_t>(maxFramePayload, 64, 1 << 24));
    const uint8_t index = ChannelIndex(channel);
    // Parts of one packet must all arrive, in order: fragments always go reliably.
    const bool whole = data.size() + 1 <= frame;
    // Must agree with SplitPacket, which also takes one byte per frame for the kind. With frames
    // of 1200 bytes, 1199 bytes of data go whole on the chosen terms; 1200 bytes become parts of
    // 1199 and 1, both reliable.
    const bool reliable = channel == Channel::Reliable || !whole;
    bool ok = true;
    relay::SplitPacket(data, frame, [&](std::span<const uint8_t> header, std::span<const uint8_t> body) {
        // After one part fails the rest are not sent, and the caller gets false for the packet as
        // a whole.
        ok = ok && SendPayload(*link, header, body, index, reliable);
    });
    link->lastSent = Clock::now();
    return ok;
}

void RelayTransport::Flush() {
    if (_relay) _relay->Flush();
}

// Only begins the close. The link stays in the maps, refusing traffic both ways, and the listener
// hears of the end from a later Poll, when the relay reports it or the timeout runs out.
void RelayTransport::DisconnectRemote(ConnectionId connection) {
    Link* link = Find(connection);
    if (!_relay || !link || link->closing) return;
    // On the reliable channel, behind everything already sent to it.
    SendControl(link->slot, PacketKind::Close, 0, true);
    link->closing = true;
    link->closingSince = Clock::now();
    if (!_isServer) {
        _leaving = true;
        _relay->DisconnectLater();
    }
}

// A host is idle once its links are gone, closing ones included. A client must also wait for its
// relay link to end, or a pending DisconnectLater would be cut short.
bool RelayTransport::IsIdle() const {
    if (!_relay) return true;
    if (_isServer) return _links.empty();
    return _links.empty() && !_relay->IsConnected();
}

std::string RelayTransport::GetVerifiedPlayerId(ConnectionId connection) const {
    // Only the host is told player ids by the relay; a client gets an empty string for any
    // connection.
    const Link* link = _isServer ? Find(connection) : nullptr;
    return link ? link->playerId : std::string();
}

std::string RelayTransport::Describe(ConnectionId connection) const {
    const Link* link = Find(connection);
    if (!link) return "relay connection " + std::to_string(connection);
    return _isServer ? "relay slot " + std::to_string(link->slot) : std::string("the host through the relay");
}

void RelayTransport::Close() {
    // Connections vanish here without a listener call; callers that need to report the end do it
    // themselves.
    _links.clear();
    _bySlot.clear();
    _leaving = false;
    if (!_relay) return;
    // Moved out first, so _relay is already empty while the link is taken down, and a repeated
    // Close does nothing more.
    std::unique_ptr<RelayConnection> relay = std::move(_relay);
    // Pushes out what is queued, such as the close packet from Shutdown, because DisconnectNow
    // does not wait for it.
    relay->Flush();
    relay->DisconnectNow();
}

void RelayTransport::Shutdown() {
    if (!_relay) return;
    // A client that still holds its connection tells the host first, so that it need not
    // wait for the relay to notice.
    if (!_isServer)
        if (Link* host = Find(0); host && !host->closing) SendControl(host->slot, PacketKind::Close, 0, true);
    Close();
}

// Unlike Close, sends neither queued data nor a notice, so the relay and the far ends are left to
// their timeouts.
void RelayTransport::AbandonForTest() {
    _links.clear();
    _bySlot.clear();
    if (_relay) _relay->Abandon();
    _relay.reset();
}

}  // namespace engine::online
