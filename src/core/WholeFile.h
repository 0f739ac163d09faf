#pragma once

#include <filesystem>
#include <string_view>

// Files that appear whole or not at all, made beside the file they become.

// Writes `bytes` as the file `target`: into a new file of a fresh name beside it
// (".NAME.XXXXXX", created exclusively, so never a file or link someone put there;
// 0666 less the umask), synced, then renamed over `target` (a link of that name is
// replaced, never followed). Exception naming `target` when it cannot be done; then `target` is
// as it was and nothing is left behind.
void ReplaceFileWhole(const std::filesystem::path& target, std::string_view bytes);

// A new folder of a fresh name beside `target` (".NAME~MARK~XXXXXX", MARK this
// process's, core/ProcessMark.h) that only this user may enter: the place to build
// a file of several parts (a database with its journals) that is moved to `target`
// once complete and removed with the folder when not. Such folders of this user's
// processes that have ended (killed outright) are removed first. Exception naming
// `target` when the folder takes no new folder.
std::filesystem::path CreateFolderBeside(const std::filesystem::path& target);

// Renames `made` to `target` unless a file of that name exists (checked and renamed
// in one step); false, and `made` untouched, when one does. Exception for any other
// failure.
bool RenameWithoutReplacing(const std::filesystem::path& made, const std::filesystem::path& target);
