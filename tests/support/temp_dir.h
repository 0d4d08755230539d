#pragma once

#include <string>

// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes. path() ends without a '/'.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
