// Runs a harness once on each file it is given (directories: every file in them, in name order),
// without libFuzzer, so the normal build and its test run replay the seeds and kept findings. A
// broken rule aborts as it does under the fuzzer; a directory without files is an error, since a
// corpus that went missing would otherwise pass unnoticed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The files an argument names, in a fixed order; empty when there are none.
std::vector<fs::path> FilesOf(const fs::path& arg) {
    std::error_code ec;
    if (!fs::is_directory(arg, ec))
        return fs::exists(arg, ec) ? std::vector{arg} : std::vector<fs::path>{};
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(arg, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> files = FilesOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no inputs there\n", argv[i]);
            return 1;
        }
        for (const fs::path& file : files) {
            std::vector<std::uint8_t> bytes;
            if (!ReadFile(file, bytes)) {
                std::fprintf(stderr, "%s: cannot read\n", file.c_str());
                return 1;
            }
            std::fprintf(stderr, "replaying %s\n", file.c_str());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return 0;
}
