// Every input kept in fuzz/corpus (the seeds and each input that once found
// a fault) fed to its entry point in the ordinary build, so a fault found by
// fuzzing stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

// The parameter is the target's name, so that the test names stay the same
// from one build to the next.
class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

rwfuzz::Entry EntryOf(const std::string& name) {
    for (const rwfuzz::Target& t : rwfuzz::kTargets)
        if (name == t.name) return t.entry;
    return nullptr;
}

std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const rwfuzz::Target& t : rwfuzz::kTargets) names.push_back(t.name);
    return names;
}

TEST_P(FuzzCorpus, EveryKeptInputPasses) {
    const rwfuzz::Entry entry = EntryOf(GetParam());
    const fs::path dir = fs::path(RW3D_SOURCE_DIR) / "fuzz" / "corpus" / GetParam();
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no seed in " << dir;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(rw::ReadFileBytes(f.string(), bytes));
        EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
