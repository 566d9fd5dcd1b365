#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <optional>

#include <httplib.h>

#include "NetFixtures.h"
#include "stage/net/HttpClient.h"

namespace {

using namespace nettest;
using namespace std::chrono_literals;
using stage::HttpClient;
using stage::HttpClientOptions;
using stage::HttpErrorKind;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    ASSERT_NE(extension, nullptr);
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed authority for 127.0.0.1, made fresh for each run.
struct TestAuthority {
    std::unique_ptr<EVP_PKEY, KeyFree> key{EVP_EC_gen("P-256")};
    std::unique_ptr<X509, CertFree> cert{X509_new()};

    TestAuthority() {
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert.get(), name);
        addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1");
        X509_sign(cert.get(), key.get(), EVP_sha256());
    }

    void writePem(const fs::path& path) const {
        FILE* out = std::fopen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        PEM_write_X509(out, cert.get());
        std::fclose(out);
    }
};

class Tls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(authority.key && authority.cert);
        authority.writePem(caFile);
        server = std::make_unique<httplib::SSLServer>(authority.cert.get(), authority.key.get());
        ASSERT_TRUE(server->is_valid());
        server->Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello over tls", "text/plain");
        });
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        while (!server->is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/hello"; }

    Recorded fetch(HttpClient& client, const std::string& from) {
        Recorded got;
        auto request = client.get(from, recordInto(got));
        EXPECT_TRUE(pollUntilIdle(client));
        return got;
    }

    const TempFolder dir{"tls"};
    const fs::path caFile = dir / "ca.pem";
    TestAuthority authority;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
};

TEST_F(Tls, AnUntrustedCertificateIsRefusedWithAReason) {
    HttpClient client;
    const Recorded got = fetch(client, url());
    ASSERT_TRUE(got.error);
    EXPECT_FALSE(got.response);
    EXPECT_EQ(got.error->kind, HttpErrorKind::Other);
    EXPECT_NE(got.error->reason.find("certificate"), std::string::npos) << got.error->reason;
}

TEST_F(Tls, TheSameServerIsTakenWhenItsAuthorityIsTrustedAndPlainHttpStillWorks) {
    // The plain server outlives the client, so it never waits out the client's kept-alive connection.
    ServedFolder served;
    ASSERT_TRUE(served.started());
    HttpClient client(HttpClientOptions{caFile.string()});
    const Recorded secure = fetch(client, url());
    ASSERT_TRUE(secure.response) << (secure.error ? secure.error->reason : "no event");
    EXPECT_EQ(std::string(secure.response->body.begin(), secure.response->body.end()), "hello over tls");

    const auto file = served.addFile("plain.bin", 1000);
    const Recorded plain = fetch(client, served.url("/plain.bin"));
    ASSERT_TRUE(plain.response);
    EXPECT_TRUE(plain.response->body == file);
}

}  // namespace
