/*
 * Accepts connections on a background thread, notes the first line of each request, and then
 * either sends the fixed reply and closes or keeps the connection open. The constructor returns
 * with the port already listening, so a client may connect at once. The test thread reads the
 * noted lines under a mutex while the server runs. Destruction raises a stop flag, joins the
 * thread and only then closes the sockets.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for client tests: one canned reply per connection, or
// silence (the connection stays open without an answer) to exercise time-outs and cancelling.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace net_test {

struct CannedReply {
    int status = 200;
    std::string body;
    bool silent = false;  // read the request, never answer
};

class LoopbackServer {
  public:
    explicit LoopbackServer(CannedReply reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) {
            throw std::runtime_error("socket() failed");
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free one, and getsockname() below reads back which it was.
        address.sin_port = 0;
        // The destructor does not run when a constructor throws, so the socket is closed by hand
        // here.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            ::close(listener_);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, when the socket and every member that serve() uses are ready.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackServer() {
        // The thread waits at most 20 ms at a time, so it soon sees the flag. Joining first means
        // that nothing uses the sockets when they are closed.
        stop_ = true;
        thread_.join();
        for (int fd : held_) {
            ::close(fd);
        }
        ::close(listener_);
    }

    int port() const { return port_; }
    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    // The request lines received so far ("GET /path?query HTTP/1.1").
    std::vector<std::string> request_lines() const {
        std::lock_guard lock(mutex_);
        return request_lines_;
    }

  private:
    // Handles one connection after another; later ones wait in the listen queue.
    void serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            const std::string request = read_head(connection);
            {
                // Noted before the reply is sent, so a test that has its reply will find the line
                // here.
                std::lock_guard lock(mutex_);
                request_lines_.push_back(request.substr(0, request.find("\r\n")));
            }
            if (reply_.silent) {
                // Left open until the destructor, because closing it would give the client an end
                // instead of silence.
                held_.push_back(connection);
                continue;
            }
            const std::string response = "HTTP/1.1 " + std::to_string(reply_.status) +
                                         " Canned\r\nContent-Type: text/plain\r\nContent-Length: " +
                                         std::to_string(reply_.body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + reply_.body;
            std::size_t sent = 0;
            // send() may take only part of the data, so the loop goes on from where it stopped.
            // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a
            // SIGPIPE that would end the test program.
            while (sent < response.size()) {
                const ssize_t n =
                    ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
            ::close(connection);
        }
    }

    // Collects data until the blank line that ends the headers, which may arrive in several
    // pieces. Returns what it has so far if the client closes or the server is stopping.
    std::string read_head(int connection) {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd readable{connection, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
        return head;
    }

    CannedReply reply_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destroying thread sets it while the server thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Used by the server thread alone until it is joined, so it needs no lock.
    std::vector<int> held_;
    mutable std::mutex mutex_;
    std::vector<std::string> request_lines_;
};

// A port on 127.0.0.1 where nothing listens.
inline int closed_port() {
    // The system assigns a free port, and closing the socket gives it up again, so a connection
    // there is refused until something else listens on it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

}  // namespace net_test
