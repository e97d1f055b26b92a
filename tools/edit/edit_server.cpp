/*
 * Accepts connections on a loopback port and answers their HTTP requests in the thread that calls
 * Run. Listen has to succeed first, as it opens the acceptor. Run keeps one accept queued and
 * gives each accepted socket to a Connection, which reads a request, passes it to the answer
 * function, writes the result, then reads again or ends. They share one io_context, so a slow
 * answer holds up the other connections.
 */
#include "tools/edit/edit_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <optional>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Windows' SO_EXCLUSIVEADDRUSE: no other socket may bind the port while this one holds it,
// not even one that asks to share it.
using ExclusiveAddressUse = net::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;

// An idle connection is closed after this long (the browser keeps spare ones open).
constexpr auto kIdleTimeout = std::chrono::seconds(60);

// Each pending read or write holds a shared pointer to its Connection, so the object lives as long
// as an operation is under way. answer_ and quit_ are references: what they name must stay alive
// while io.run() works.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, const std::function<EditAnswer(const EditRequest&)>& answer,
               const std::function<void()>& quit)
        : stream_(std::move(socket)), answer_(answer), quit_(quit) {}

    void Read() {
        // A Beast parser reads a single message, so each request gets a new one; buffer_ stays, as
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->body_limit(kLargestRequestBody);
        parser_->header_limit(16 * 1024);
        stream_.expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

private:
    void OnRead(beast::error_code ec) {
        // A body over the limit still leaves a parsed header, so the session can answer it with a
        // refusal. Other errors, a timeout or a closed connection among them, end the connection
        // unanswered.
        const bool tooLarge = ec == http::error::body_limit;
        if (ec && !tooLarge) {
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        const http::request<http::string_body>& request = parser_->get();
        EditRequest ask;
        ask.method = std::string(request.method_string());
        ask.target = std::string(request.target());
        ask.host = std::string(request[http::field::host]);
        ask.origin = std::string(request[http::field::origin]);
        ask.bodyTooLarge = tooLarge;
        if (!tooLarge) ask.body = request.body();
        const EditAnswer answer = answer_(ask);
        response_ = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status),
                                                                        request.version());
        response_->set(http::field::content_type, answer.contentType);
        response_->set(http::field::cache_control, "no-store");
        response_->set("X-Content-Type-Options", "nosniff");
        response_->body() = answer.body;
        // After a refused body the rest of it is still on the way: the connection ends.
        const bool keep = !tooLarge && !answer.quit && request.keep_alive();
        response_->keep_alive(keep);
        // Content-Length is computed from the body, which must be set by now.
        response_->prepare_payload();
        const bool quit = answer.quit;
        http::async_write(stream_, *response_, [self = shared_from_this(), keep, quit](beast::error_code e, size_t) {
            if (quit) self->quit_();
            if (!e && keep) {
                self->Read();
                return;
            }
            beast::error_code ignored;
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::shared_ptr<http::response<http::string_body>> response_;
    const std::function<EditAnswer(const EditRequest&)>& answer_;
    const std::function<void()>& quit_;
};

}  // namespace

struct EditServer::Parts {
    net::io_context io{1};
    tcp::acceptor acceptor{io};
    std::function<void()> quit;
};

EditServer::EditServer() : parts_(new Parts) {}
EditServer::~EditServer() { delete parts_; }

bool EditServer::Listen(std::string& error) {
    beast::error_code ec;
    tcp::acceptor& a = parts_->acceptor;
    a.open(tcp::v4(), ec);
    // The option has to be set before the bind to have its effect.
    if (!ec) a.set_option(ExclusiveAddressUse(true), ec);
    if (!ec) a.bind(tcp::endpoint(net::ip::address_v4::loopback(), 0), ec);
    if (!ec) a.listen(net::socket_base::max_listen_connections, ec);
    if (ec) error = "cannot listen on 127.0.0.1: " + ec.message();
    return !ec;
}

int EditServer::port() const {
    beast::error_code ec;
    // Until Listen has bound the acceptor, local_endpoint fails and the port is 0.
    return parts_->acceptor.local_endpoint(ec).port();
}

void EditServer::Run(const std::function<EditAnswer(const EditRequest&)>& answer) {
    net::io_context& io = parts_->io;
    parts_->quit = [&io] { io.stop(); };
    std::function<void()> accept;
    // The function captures itself by reference in order to queue the next accept; that holds
    // because io.run() below returns before this frame ends.
    accept = [this, &answer, &accept] {
        parts_->acceptor.async_accept([this, &answer, &accept](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (!ec) std::make_shared<Connection>(std::move(socket), answer, parts_->quit)->Read();
            accept();
        });
    };
    accept();
    io.run();
}

// Asio allows stop() from another thread. A handler in progress still finishes, and a Stop that
// comes before Run makes io.run() return at once.
void EditServer::Stop() { parts_->io.stop(); }
