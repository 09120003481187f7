// Runtime services: pending touch checks of event movement (pictures and
// fade covers join them).
#pragma once
#include <cstdint>
#include <vector>

namespace rw {

class TForm1;

// One pending touch check.
struct NPCCheckPoint {
    int32_t x = 0, y = 0, z = 0;
    int32_t event = 0;
};

class Tfunctions {
public:
    explicit Tfunctions(TForm1& form) : form_(form) {}

    std::vector<NPCCheckPoint> touchChecks;
    void ClearTouchChecks() { touchChecks.clear(); }

private:
    TForm1& form_;
};

}  // namespace rw
