#pragma once
// The client's one network thread: a single Asio io_context that runs every HTTP and WebSocket
// operation. Adapters reach the context through Context(), declared here without Boost so that
// this header stays light.
#include <memory>

namespace boost::asio {
class io_context;
}

namespace platform {

class NetworkThread {
  public:
    NetworkThread();
    ~NetworkThread();  // stops the context and joins the thread
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    boost::asio::io_context& Context();
    bool IsNetworkThread() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _mImpl;
};

}  // namespace platform
