/*
 * Runs a blocking TLS accept loop on a background thread, so that a client in the same process
 * meets a real handshake. The constructor makes a P-256 key and a certificate signed with it,
 * writes the certificate to the given path, builds the server context and only then opens the
 * listener and starts the thread. serve() takes one connection at a time and hands it to answer(),
 * which does the handshake, reads the request head and replies. What the thread uses besides its
 * two atomics is set before it starts and released after it is joined.
 */
#pragma once

// An HTTPS server on 127.0.0.1 with a certificate made at test time
// (OpenSSL): self-signed for the address 127.0.0.1, so a client trusts it
// only when told to through the certificate file. It answers every request
// with 200 and the body "secure", one request per connection; every wait is
// bounded.

#include "../support/LoopbackListener.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace brim {
namespace testing {

class TlsLoopbackServer {
public:
    explicit TlsLoopbackServer(const std::string& certificateFile) : _certificateFile(certificateFile)
    {
        _key = EVP_EC_gen("P-256");
        _certificate = makeCertificate(_key);
        writeCertificate();
        _context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(_context, _certificate);
        SSL_CTX_use_PrivateKey(_context, _key);
        // url() needs the port stored by this call, so the listener is opened here and not on the
        // thread.
        _listener = listenOnLoopback(8, &_port);
        _thread = std::thread([this] { serve(); });
    }

    ~TlsLoopbackServer()
    {
        // serve() rereads the flag after each poll of at most 20 ms, so the join waits for little
        // more than a connection in hand. The listener is closed after the join because the loop
        // still polls it until then.
        _stop = true;
        _thread.join();
        ::close(_listener);
        SSL_CTX_free(_context);
        X509_free(_certificate);
        EVP_PKEY_free(_key);
        std::remove(_certificateFile.c_str());
    }

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(_port) + path; }
    /** Requests read in full after a completed handshake. */
    int answered() const { return _answered; }

private:
    static X509* makeCertificate(EVP_PKEY* key)
    {
        X509* certificate = X509_new();
        // The version field counts from zero: 2 means X.509 version 3, the one that may carry
        // extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from a minute ago, so that a small difference in clock readings does not make it
        // "not yet valid", until an hour from now.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        for (const char* extension : {"subjectAltName=IP:127.0.0.1", "basicConstraints=critical,CA:TRUE"}) {
            const std::string text = extension;
            const size_t equals = text.find('=');
            X509_EXTENSION* made = X509V3_EXT_conf(nullptr, &context, text.substr(0, equals).c_str(),
                                                   text.substr(equals + 1).c_str());
            // The certificate takes a copy, so the extension made here is freed in each round.
            X509_add_ext(certificate, made, -1);
            X509_EXTENSION_free(made);
        }
        // The signature covers every field set above, so signing comes last.
        X509_sign(certificate, key, EVP_sha256());
        return certificate;
    }

    void writeCertificate()
    {
        FILE* file = std::fopen(_certificateFile.c_str(), "w");
        PEM_write_X509(file, _certificate);
        std::fclose(file);
    }

    void serve()
    {
        while (!_stop) {
            pollfd p{_listener, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            timeval limit{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
            answer(fd);
            ::close(fd);
        }
    }

    // The descriptor stays the caller's to close. A client that refuses the certificate fails
    // SSL_accept, and _answered keeps its value.
    void answer(int fd)
    {
        SSL* ssl = SSL_new(_context);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buffer[1024];
            int n = 0;
            // The whole head is searched after each read, so a blank line split between two reads
            // is still found. A closed connection or a timeout gives n <= 0 and ends the loop
            // without a reply.
            while (head.find("\r\n\r\n") == std::string::npos && (n = SSL_read(ssl, buffer, sizeof(buffer))) > 0)
                head.append(buffer, size_t(n));
            if (head.find("\r\n\r\n") != std::string::npos) {
                ++_answered;
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure";
                SSL_write(ssl, reply.data(), int(reply.size()));
                SSL_shutdown(ssl);
            }
        }
        SSL_free(ssl);
        // OpenSSL's error queue belongs to the thread, and entries left by a failed handshake
        // would be seen while serving the next connection.
        ERR_clear_error();
    }

    std::string _certificateFile;
    EVP_PKEY* _key = nullptr;
    X509* _certificate = nullptr;
    SSL_CTX* _context = nullptr;
    int _listener = -1;
    uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _answered{0};
    std::thread _thread;
};

}  // namespace testing
}  // namespace brim
