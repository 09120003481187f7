#include "media/bgmusic.h"

#include <algorithm>
#include <dirent.h>

#include "world/Unit1.h"

namespace rw {

void TBgzene::FillMusicList(std::vector<std::string>& list) {
    list.clear();
    std::string dir = form_.ProjectPath("music/");
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* ent = readdir(d)) {
            std::string n = ent->d_name;
            if (n.size() > 4 && LowerAscii(n.substr(n.size() - 4)) == ".mp3") list.push_back(n);
        }
        closedir(d);
    }
    std::sort(list.begin(), list.end());
}

}  // namespace rw
