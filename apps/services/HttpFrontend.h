#pragma once

#include <memory>
#include <string>
#include <thread>

#include "ServicesCore.h"

namespace httplib {
class Server;
}

namespace services {

// The HTTP side: an httplib server on its own threads that hands every request to the core and
// answers every failure (its own included: a body over the limit, a bad route) with a JSON error.
class HttpFrontend {
public:
    // `threads` serve requests; a kept-alive connection holds one while it is open.
    HttpFrontend(ServicesCore& core, std::string host, int port, size_t threads = 64);
    ~HttpFrontend();

    // Binds (port 0: any free port) and starts serving on a thread; throws std::runtime_error
    // when the address cannot be bound.
    void Start();
    void Stop();
    int Port() const { return _port; }

private:
    ServicesCore& _core;
    std::string _host;
    int _port;
    size_t _threads;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
};

}  // namespace services
