/*
 * Runs one io_context on a thread of its own from construction to destruction, and lets callers
 * ask whether they are on that thread.
 */
#include "platform/net/NetworkThread.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

namespace platform {

struct NetworkThread::Impl {
    boost::asio::io_context context{1};
    // Keeps run() from returning while nothing is pending, as is the case right after the start.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{context.get_executor()};
    std::thread thread;
};

NetworkThread::NetworkThread() : _mImpl(std::make_unique<Impl>()) {
    _mImpl->thread = std::thread([impl = _mImpl.get()] { impl->context.run(); });
}

NetworkThread::~NetworkThread() {
    _mImpl->work.reset();
    // Makes run() return without finishing the pending operations, so the join does not wait for
    // them.
    _mImpl->context.stop();
    if (_mImpl->thread.joinable()) _mImpl->thread.join();
}

boost::asio::io_context& NetworkThread::Context() {
    return _mImpl->context;
}

bool NetworkThread::IsNetworkThread() const {
    return std::this_thread::get_id() == _mImpl->thread.get_id();
}

}  // namespace platform
