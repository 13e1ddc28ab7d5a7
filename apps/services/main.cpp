#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HttpFrontend.h"
#include "RelayServer.h"
#include "ServerOptions.h"
#include "ServicesCore.h"
#include "SqlitePlayerStore.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = services::ParseServerOptions(args, error);
    if (!options) {
        std::cerr << "services: " << error << "\n" << services::ServerUsage();
        return 2;
    }
    if (options->showHelp) {
        std::cout << services::ServerUsage();
        return 0;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        auto players = std::make_shared<services::SqlitePlayerStore>(options->dataDirectory);
        services::ServicesCore core(options->limits, players);
        services::RelayConfig relayConfig;
        relayConfig.host = options->host;
        relayConfig.port = static_cast<uint16_t>(options->relayPort.value_or(options->httpPort));
        relayConfig.maxPayload = options->relayMaxPayload;
        services::RelayServer relay(core, relayConfig);
        relay.Open();
        core.SetRelayEndpoint({options->relayAddress, relay.Port()});
        services::HttpFrontend http(core, options->host, options->httpPort);
        http.Start();
        relay.Start();
        // One line a starter can read the ports from (tests run with --port 0).
        std::cout << "services: listening http=" << options->host << ":" << http.Port()
                  << " relay=" << options->host << ":" << relay.Port()
                  << " data=" << options->dataDirectory.string() << std::endl;
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::cout << "services: stopping" << std::endl;
        http.Stop();
        relay.Stop();
    } catch (const std::exception& e) {
        std::cerr << "services: start-up failed: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
