// Addresses no download can open, for the tests of the downloaders: a
// loopback port nothing listens on any more, schemes the downloads refuse and
// a text that is no address. None of them reaches beyond this machine.
#pragma once

#include <string>
#include <vector>

// closedPort: the port of a LoopbackHttpServer that has been stopped.
std::vector<std::string> UnopenableUrls(int closedPort);
