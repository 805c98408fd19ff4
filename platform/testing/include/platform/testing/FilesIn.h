#pragma once

#include <string>
#include <vector>

namespace tess::testing {

// Every file under `folder`, at any depth, as "<path in it>=<bytes>", sorted: what a test that
// moves files around expects to find, nothing lost and nothing more. A set-aside folder's random
// name (".tessaryn-aside-<hex>") shows as ".tessaryn-aside-*". Folders themselves are not listed.
std::vector<std::string> filesIn(const std::string& folder);

}  // namespace tess::testing
