#pragma once

#include <string>
#include <vector>

namespace tess::testing {

// Everything under `folder`, at any depth, sorted: a file as "<path in it>=<bytes>", a folder as
// "<path in it>/". What a test that moves files around expects to find: nothing lost, nothing
// more. A set-aside folder's random name (".tessaryn-aside-<hex>") shows as ".tessaryn-aside-*".
std::vector<std::string> filesIn(const std::string& folder);

}  // namespace tess::testing
