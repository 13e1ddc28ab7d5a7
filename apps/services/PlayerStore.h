#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace services {

// Where player identities live: one player id per (device credential, profile). The server passes
// only the credential's digest, never the credential. Behind this narrow interface so that a
// deployment that outgrows one machine can keep identities in a shared database.
class IPlayerStore {
public:
    virtual ~IPlayerStore() = default;
    // The player id of that credential and profile; `newId` becomes it when there is none yet.
    // Throws std::runtime_error when the store fails.
    virtual std::string FindOrCreatePlayer(const std::string& credentialDigest, const std::string& profile,
                                           const std::string& newId) = 0;
};

// For tests and tools: the same contract, kept in memory.
class MemoryPlayerStore final : public IPlayerStore {
public:
    std::string FindOrCreatePlayer(const std::string& credentialDigest, const std::string& profile,
                                   const std::string& newId) override {
        std::lock_guard lock(_mutex);
        return _players.try_emplace({credentialDigest, profile}, newId).first->second;
    }

private:
    std::mutex _mutex;
    std::map<std::pair<std::string, std::string>, std::string> _players;
};

}  // namespace services
