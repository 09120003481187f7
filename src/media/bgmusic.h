// Background music and sound effects.
#pragma once
#include <string>
#include <vector>

namespace rw {

class TForm1;

class TBgzene {
public:
    explicit TBgzene(TForm1& form) : form_(form) {}

    // Fills the music list with the names of "music/*.mp3".
    void FillMusicList(std::vector<std::string>& list);

private:
    TForm1& form_;
};

}  // namespace rw
