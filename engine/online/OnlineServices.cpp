/*
 * Settles the server address and the device credential at the first GetClient, builds the client
 * from them and returns that same client from then on. Nothing here locks, so calls must not
 * overlap.
 */
#include "engine/online/OnlineServices.h"

#include "engine/core/Log.h"
#include "engine/online/SecureRandom.h"
#include "engine/online/ServicesProtocol.h"
#include "engine/storage/DeviceStorage.h"

namespace engine::online {

OnlineServices::OnlineServices(Application& app) : _app(app), _scheduler(TaskScheduler::For(app)) {}

OnlineServices::~OnlineServices() {
    // Late replies must not reach a dispatcher that is going away.
    _scheduler->Close();
    // Callers may still hold the shared client, so it is shut down explicitly instead of waiting
    // for the last reference to go.
    if (_client) _client->Shutdown();
}

OnlineServices& OnlineServices::Current() { return Application::Require().Module<OnlineServices>(); }

void OnlineServices::SetAddress(const std::string& address) {
    if (_client) throw InvalidOperationException("The services address cannot change once the client exists");
    _address = address;
}

std::shared_ptr<ServicesClient> OnlineServices::GetClient() {
    if (_client) return _client;
    auto& store = _app.Module<storage::DeviceStorage>().Store();
    // An empty string counts as unset in both places; with neither given, the address that
    // ServicesSettings starts with stays.
    ServicesSettings settings;
    if (!_address.empty())
        settings.address = _address;
    else if (const std::string stored = store.GetString(AddressKey); !stored.empty())
        settings.address = stored;

    std::string credential = store.GetString(CredentialKey);
    if (!protocol::IsValidCredential(credential)) {
        if (!credential.empty())
            Log::Warning("[online] The stored device credential is malformed; making a new one");
        credential = SecureRandomToken(24);
        // Saved before the client is built, so that later runs present the same credential and
        // stay the same player.
        store.SetString(CredentialKey, credential);
        store.Save();
    }
    _client = std::make_shared<ServicesClient>(settings, credential, _scheduler);
    return _client;
}

}  // namespace engine::online
