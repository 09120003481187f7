#include "pack/WebPackage.h"

namespace rw {

bool WriteWebPackage(const std::string&, const std::vector<std::string>&, const std::string&, const std::string&,
                     std::string& error) {
    error = "a webes lejátszó még nem készült el";
    return false;
}

}  // namespace rw
