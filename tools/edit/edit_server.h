// The editor's web server: HTTP on 127.0.0.1 at a free port, with exclusive use of it,
// each request answered by the session (edit_session.h). Boost.Beast over Boost.Asio,
// in this one thread.
#pragma once

#include <functional>
#include <string>

#include "tools/edit/edit_session.h"

class EditServer {
public:
    EditServer();
    ~EditServer();
    // Listens on 127.0.0.1 at a port the system chooses; false, with `error`, when it cannot.
    bool Listen(std::string& error);
    int port() const;
    // Answers requests through `answer` until a request asks to quit or Stop is called
    // (from any thread: the console's Ctrl+C handler).
    void Run(const std::function<EditAnswer(const EditRequest&)>& answer);
    void Stop();

private:
    struct Parts;
    Parts* parts_;
};
