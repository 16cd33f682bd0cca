// Every test of this program that runs the update check without a server
// of its own asks a closed port of this machine: no test reaches the network.
#include "app/update_address.h"
#include "support/loopback_http_server.h"

#include <gtest/gtest.h>

namespace {

class ClosedUpdateAddress : public ::testing::Environment {
public:
    void SetUp() override { SetBuiltInUpdateAddress(rivelto::test::ClosedLoopbackAddress("/checkforupdate2/")); }
};

::testing::Environment* const closedUpdateAddress = ::testing::AddGlobalTestEnvironment(new ClosedUpdateAddress);

}  // namespace
