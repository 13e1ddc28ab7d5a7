#pragma once

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/online/ServicesClient.h"

namespace engine::online {

// The online services of one application: where the server is and the client that talks to it.
// The address is, in order: what the program set (the game's --services flag), the device
// store's "services.address", else the default. The installation's credential is kept in the
// device store under "services.credential", made from the secure random source on first use.
class OnlineServices {
public:
    static constexpr const char* AddressKey = "services.address";
    static constexpr const char* CredentialKey = "services.credential";

    explicit OnlineServices(Application& app);
    ~OnlineServices();

    static OnlineServices& Current();

    // Only before the client is made (the first GetClient); afterwards it throws.
    void SetAddress(const std::string& address);
    // The client, made on first use on the main thread (it reads the device store then).
    std::shared_ptr<ServicesClient> GetClient();

private:
    Application& _app;
    std::shared_ptr<TaskScheduler> _scheduler;
    std::string _address;
    std::shared_ptr<ServicesClient> _client;
};

}  // namespace engine::online
