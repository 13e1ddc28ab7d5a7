/*
 * Turns the command line into a ServerOptions or an error text. One pass walks the arguments, and
 * an option that needs a value takes the next argument through local helpers that move the loop
 * index, check the range and write the error. The first failure ends the parse with nullopt, so
 * the caller never gets half-filled options. The relay address is settled after the loop because
 * it depends on the final host.
 */
#include "ServerOptions.h"

#include <charconv>

namespace services {

namespace {

// Accepts text only when the number fills it completely. std::from_chars skips no spaces, so "
// 80", "80x" and an empty text fail, and a number too large for T fails through ec.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::string ServerUsage() {
    return "usage: services [options]\n"
           "  --host ADDR              listening address, IPv4 (default 127.0.0.1; 0.0.0.0 for every "
           "interface)\n"
           "  --port N                 HTTP port (default 7780; 0 picks free ports and prints them)\n"
           "  --relay-port N           relay UDP port (default: the HTTP port)\n"
           "  --relay-address ADDR     the relay address given to players (default: --host)\n"
           "  --data-dir DIR           where player identities are stored (default ./services-data)\n"
           "  --token-ttl SECONDS      session token lifetime (default 3600)\n"
           "  --lobby-ttl SECONDS      an unattended lobby lives this long (default 60)\n"
           "  --allocation-ttl SECONDS an allocation whose host never reached the relay lives this long "
           "(default 60)\n"
           "  --max-body BYTES         largest request body (default 65536)\n"
           "  --max-members N          most members per lobby (default 16)\n"
           "  --max-allocations N      most live relay allocations per player (default 2)\n"
           "  --rate N                 requests per session token per second (default 20)\n"
           "  --max-frame BYTES        largest relay payload (default 16384)\n"
           "  --help                   this text\n";
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string text;
        // On success i has moved on to the value, so the loop's own step goes to the next option.
        // arg was bound before that move and still names the option in later error texts.
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            text = args[++i];
            return true;
        };
        // Parses as long long and tests the range before the cast, so the cast never sees a number
        // outside the option's range: 70000 for a port is refused first. out is a reference, hence
        // the remove_reference_t.
        auto number = [&](auto& out, long long min, long long max) {
            long long parsed = 0;
            if (!value()) return false;
            if (!ParseNumber(text, parsed) || parsed < min || parsed > max) {
                error = arg + " needs a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", got '" + text + "'";
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(parsed);
            return true;
        };
        // Takes seconds and stores milliseconds: 90 becomes 90000. The one-year cap keeps the
        // product at 31536000000 or less, which needs 64 bits but cannot overflow them.
        auto seconds = [&](int64_t& outMs) {
            int64_t s = 0;
            if (!number(s, 1, 365LL * 24 * 3600)) return false;
            outMs = s * 1000;
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            options.showHelp = true;
        } else if (arg == "--host") {
            ok = value();
            options.host = text;
        } else if (arg == "--port") {
            ok = number(options.httpPort, 0, 65535);
        } else if (arg == "--relay-port") {
            // relayPort is an optional that stays empty unless this option is given, so a missing
            // port can be told from an explicit 0.
            int port = 0;
            ok = number(port, 0, 65535);
            options.relayPort = port;
        } else if (arg == "--relay-address") {
            ok = value();
            options.relayAddress = text;
        } else if (arg == "--data-dir") {
            ok = value();
            if (ok && text.empty()) {
                error = "--data-dir needs a directory";
                ok = false;
            }
            options.dataDirectory = text;
        } else if (arg == "--token-ttl") {
            ok = seconds(options.limits.tokenLifetimeMs);
        } else if (arg == "--lobby-ttl") {
            ok = seconds(options.limits.lobbyLifetimeMs);
        } else if (arg == "--allocation-ttl") {
            ok = seconds(options.limits.allocationLifetimeMs);
        } else if (arg == "--max-body") {
            ok = number(options.limits.maxBodyBytes, 256, 16 * 1024 * 1024);
        } else if (arg == "--max-members") {
            ok = number(options.limits.maxLobbyMembers, 1, 100);
        } else if (arg == "--max-allocations") {
            ok = number(options.limits.maxAllocationsPerPlayer, 1, 100);
        } else if (arg == "--rate") {
            int rate = 0;
            ok = number(rate, 1, 100000);
            options.limits.requestsPerSecond = rate;
        } else if (arg == "--max-frame") {
            ok = number(options.relayMaxPayload, 64, 1024 * 1024);
        } else {
            error = "unknown argument '" + arg + "'";
            ok = false;
        }
        if (!ok) return std::nullopt;
    }
    if (options.relayAddress.empty())
        options.relayAddress = options.host == "0.0.0.0" ? "127.0.0.1" : options.host;
    return options;
}

}  // namespace services
