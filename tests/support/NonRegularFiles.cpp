#include "tests/support/NonRegularFiles.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace porukano::testing {

const char* NameOf(Special kind) {
    switch (kind) {
        case Special::LinkToAFile:
            return "LinkToAFile";
        case Special::DanglingLink:
            return "DanglingLink";
        case Special::Fifo:
            return "Fifo";
        case Special::Device:
            return "Device";
    }
    return "?";
}

std::string MakeSpecial(Special kind, const std::filesystem::path& at,
                        const std::filesystem::path& outside) {
    std::error_code ec;
    switch (kind) {
        case Special::LinkToAFile: {
            std::ofstream(outside, std::ios::binary) << kOutsideBytes;
            std::filesystem::create_symlink(outside, at, ec);
            break;
        }
        case Special::DanglingLink:
            std::filesystem::create_symlink(outside, at, ec);
            break;
        case Special::Fifo:
            if (::mkfifo(at.c_str(), 0666) != 0) {
                return std::string("mkfifo: ") + std::strerror(errno);
            }
            break;
        case Special::Device:
            if (::geteuid() != 0) {
                return "a device node can only be made as root";
            }
            if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                return std::string("mknod: ") + std::strerror(errno);
            }
            break;
    }
    return ec ? "symlink: " + ec.message() : std::string();
}

}  // namespace porukano::testing
