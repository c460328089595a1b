#pragma once
// A self-signed certificate made fresh for a test, so no key material lives in the tree.
#include <string>

namespace wstest {

struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;
};

// `subjectAltName` in OpenSSL's form: "IP:127.0.0.1", "DNS:games.test".
TestCertificate MakeSelfSignedCertificate(const std::string& subjectAltName);

}  // namespace wstest
