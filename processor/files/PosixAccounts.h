#pragma once

// Included by the POSIX platform files only.

#include <cerrno>
#include <cstddef>
#include <vector>

namespace tambrelo
{

// Room for a password or group entry, grown while the system asks for more, up to a bound.
constexpr std::size_t firstAccountEntryBytes = 1024;
constexpr std::size_t maxAccountEntryBytes = 1 << 20;

// An entry of the password or group database through the lookup's reentrant form (the host's
// other threads may look users up too): `lookup(&entry, bytes, size, &found)` as getpwuid_r and
// getgrgid_r take it. False when there is no such entry or it cannot be read.
template <typename Entry, typename Lookup>
bool lookUpAccount(const Lookup& lookup, Entry& entry, std::vector<char>& buffer)
{
    for (buffer.resize(firstAccountEntryBytes);; buffer.resize(buffer.size() * 2))
    {
        Entry* found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error != ERANGE || buffer.size() >= maxAccountEntryBytes)
            return error == 0 && found != nullptr;
    }
}

} // namespace tambrelo
