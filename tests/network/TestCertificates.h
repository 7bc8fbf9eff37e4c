/*
 * Builds X.509 certificates in memory for TLS tests: one constructor makes a self-signed
 * authority, the other a server certificate signed by an existing authority object. Both run the
 * same steps, and a null authority selects the self-signed form. The authority is only read during
 * construction, so it need not outlive what it signed. Certificate and key come out as PEM text,
 * and the certificate can also go to a file.
 */
#pragma once

// A throwaway certificate authority and the server certificates it signs,
// made at test time with OpenSSL, for TLS peers on 127.0.0.1. Valid for an
// hour around now; keys are P-256.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace brim {
namespace testing {

class TestCertificate {
public:
    /** A certificate authority for the common name. */
    explicit TestCertificate(const char* commonName) : TestCertificate(commonName, nullptr, nullptr) {}
    /** A server certificate for the names (as "IP:127.0.0.1,DNS:x"), signed by the authority. */
    TestCertificate(const char* commonName, const char* subjectAltNames, const TestCertificate* authority)
    {
        _key = EVP_EC_gen("P-256");
        _certificate = X509_new();
        // The encoded version counts from 0, so 2 means X.509 v3, which extensions require.
        X509_set_version(_certificate, 2);
        // The counter is shared by all instances and the first certificate gets 1, so no authority
        // repeats a serial within a run.
        ASN1_INTEGER_set(X509_get_serialNumber(_certificate), ++serial());
        X509_gmtime_adj(X509_getm_notBefore(_certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(_certificate), 3600);
        X509_set_pubkey(_certificate, _key);
        X509_NAME_add_entry_by_txt(X509_get_subject_name(_certificate), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        // An authority is its own issuer, so its subject name has to be set before it is copied as
        // the issuer name.
        X509* issuer = authority ? authority->_certificate : _certificate;
        X509_set_issuer_name(_certificate, X509_get_subject_name(issuer));
        if (authority) {
            addExtension(issuer, "basicConstraints", "critical,CA:FALSE");
            addExtension(issuer, "subjectAltName", subjectAltNames);
        } else {
            addExtension(issuer, "basicConstraints", "critical,CA:TRUE");
            addExtension(issuer, "keyUsage", "critical,keyCertSign,cRLSign");
        }
        // Signing comes last because the signature covers the names, dates, key and extensions;
        // changing one afterwards would invalidate it.
        X509_sign(_certificate, authority ? authority->_key : _key, EVP_sha256());
    }

    ~TestCertificate()
    {
        X509_free(_certificate);
        EVP_PKEY_free(_key);
    }
    // A copy would share both pointers and free them twice.
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    std::string certificatePem() const { return pem([this](BIO* bio) { PEM_write_bio_X509(bio, _certificate); }); }
    std::string keyPem() const
    {
        // No cipher is given, so the key is written unencrypted and loads without a passphrase.
        return pem([this](BIO* bio) { PEM_write_bio_PrivateKey(bio, _key, nullptr, nullptr, 0, nullptr, nullptr); });
    }

    /** Writes the certificate to the file, for a client to trust. */
    void writeCertificate(const std::string& path) const
    {
        FILE* file = std::fopen(path.c_str(), "w");
        const std::string text = certificatePem();
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

private:
    static long& serial()
    {
        static long value = 0;
        return value;
    }

    void addExtension(X509* issuer, const char* name, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, _certificate, nullptr, nullptr, 0);
        X509_EXTENSION* made = X509V3_EXT_conf(nullptr, &context, name, value);
        // X509_add_ext stores a copy, so the extension made here must still be freed.
        X509_add_ext(_certificate, made, -1);
        X509_EXTENSION_free(made);
    }

    template <class Write>
    static std::string pem(Write write)
    {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        // The buffer belongs to the BIO and has no terminating zero, so it is copied by length
        // before BIO_free.
        std::string text(data, size_t(size));
        BIO_free(bio);
        return text;
    }

    EVP_PKEY* _key = nullptr;
    X509* _certificate = nullptr;
};

}  // namespace testing
}  // namespace brim
