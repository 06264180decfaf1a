/*
 * Resolves a path argument as the system would. systemFile asks realpath for the whole path; when
 * that fails, it moves trailing names one by one from `head` into `rest` until a leading part
 * resolves, then appends `rest` to that part as written. systemFileAsNamed resolves only the
 * folder and keeps the last name, so a link at that name is not followed. Both give nothing, with
 * why in `problem`, when no part resolves or the resolved path is not UTF-8 text.
 */
#include "tools/common/SystemPath.h"

#include "tools/common/ToolArguments.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace tambrelo::tools
{

std::optional<juce::File> systemFile(const juce::String& path, juce::String& problem)
{
    std::string head = path.toStdString();
    std::string rest;
    for (;;)
    {
        // realpath with a null buffer allocates the result, which std::free releases; an empty
        // head stands for the current folder.
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(head.empty() ? "." : head.c_str(), nullptr), &std::free);
        if (resolved != nullptr)
        {
            const std::string_view bytes(resolved.get());
            if (!isUtf8Text(bytes))
            {
                problem = path + " leads to a path that is not UTF-8 text: " + escapedBytes(bytes);
                return std::nullopt;
            }
            return juce::File(juce::String::fromUTF8(bytes.data(), (int)bytes.size()))
                .getChildFile(juce::String::fromUTF8(rest.data(), (int)rest.size()));
        }
        // Once even "/" or "." fails to resolve, nothing shorter is left to try, which also ends
        // the loop.
        if (head.empty() || head == "/")
        {
            problem = "cannot resolve the path " + path;
            return std::nullopt;
        }
        // Not there (yet), or not reachable: its folder is resolved, the name follows it.
        while (head.size() > 1 && head.back() == '/')
            head.pop_back();
        const auto slash = head.find_last_of('/');
        const auto name = slash == std::string::npos ? head : head.substr(slash + 1);
        rest = rest.empty() ? name : name + "/" + rest;
        // For "a/b/c/" with c missing, the trailing slash is trimmed, name is "c", rest becomes
        // "c" and head becomes "a/b"; for "/x", slash is 0, so head stays "/" rather than empty.
        head = slash == std::string::npos ? std::string() : head.substr(0, slash == 0 ? 1 : slash);
    }
}

std::optional<juce::File> systemFileAsNamed(const juce::String& path, juce::String& problem)
{
    const auto withoutSlashes = path.trimCharactersAtEnd("/");
    const auto slash = withoutSlashes.lastIndexOfChar('/');
    const auto name = withoutSlashes.substring(slash + 1);
    // A name that is no file's own ("", ".", "..") names what the system resolves.
    if (name.isEmpty() || name == "." || name == "..")
        return systemFile(path, problem);
    // jmax keeps the root as the folder when the only slash leads, so "/song.wav" gives folder "/"
    // rather than "".
    const auto folder =
        systemFile(slash < 0 ? "." : withoutSlashes.substring(0, juce::jmax(slash, 1)), problem);
    if (!folder)
        return std::nullopt;
    return folder->getChildFile(name);
}

} // namespace tambrelo::tools
