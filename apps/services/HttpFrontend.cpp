#include "HttpFrontend.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

#include "engine/online/ServicesProtocol.h"

namespace services {

namespace {

void Answer(httplib::Response& res, const HttpResponse& reply) {
    res.status = reply.status;
    if (!reply.body.empty()) res.set_content(reply.body, "application/json");
}

}  // namespace

HttpFrontend::HttpFrontend(ServicesCore& core, std::string host, int port, size_t threads)
    : _core(core),
      _host(std::move(host)),
      _port(port),
      _threads(threads == 0 ? 1 : threads),
      _server(std::make_unique<httplib::Server>()) {}

HttpFrontend::~HttpFrontend() { Stop(); }

void HttpFrontend::Start() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        HttpRequest request;
        request.method = req.method;
        request.path = req.path;
        request.authorization = req.get_header_value("Authorization");
        request.body = req.body;
        Answer(res, _core.Handle(request));
    };
    const char* pattern = R"(/.*)";
    _server->Get(pattern, handler);
    _server->Post(pattern, handler);
    _server->Patch(pattern, handler);
    _server->Delete(pattern, handler);
    _server->Put(pattern, handler);
    // The library's own refusals (a body over the limit, an unknown method) get a JSON body too;
    // the core's answers already have one and are left alone.
    _server->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                       httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string message = res.status == 413
                                        ? "The request body is too large"
                                        : "The request was refused (HTTP " + std::to_string(res.status) + ")";
        const std::string code = res.status == 413 ? "payload_too_large" : "bad_request";
        res.set_content(
            engine::online::protocol::ToJson(engine::online::protocol::ErrorReply{res.status, code, message})
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
    _server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(
            engine::online::protocol::ToJson(
                engine::online::protocol::ErrorReply{500, "internal", "The services failed on this request"})
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            "application/json");
    });
    // Slightly above the core's limit, so that the core (with its message) decides near the limit.
    _server->set_payload_max_length(_core.GetLimits().maxBodyBytes + 1);
    _server->set_keep_alive_max_count(1000);
    // An idle kept-alive connection is closed after this long; stopping waits for them, so it is
    // short (clients poll every few seconds and simply reconnect).
    _server->set_keep_alive_timeout(2);
    _server->set_read_timeout(10);
    _server->set_tcp_nodelay(true);
    _server->new_task_queue = [threads = _threads] { return new httplib::ThreadPool(threads); };
    if (_port == 0) {
        _port = _server->bind_to_any_port(_host);
        if (_port <= 0) throw std::runtime_error("cannot bind the HTTP server to " + _host);
    } else if (!_server->bind_to_port(_host, _port)) {
        throw std::runtime_error("cannot bind the HTTP server to " + _host + ":" + std::to_string(_port));
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() is a no-op until the loop runs, so wait for it (bounded) before anyone may stop.
    for (int i = 0; i < 5000 && !_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpFrontend::Stop() {
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
}

}  // namespace services
