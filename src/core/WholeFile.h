#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

// Files that appear whole or not at all, made beside the file they become. What is
// made on the way has a fresh name ".NAME~MARK~XXXXXX", MARK its maker's
// (core/ProcessMark.h): a process killed outright cannot remove it, and the next
// file or folder made in that folder first removes such files and folders of this
// user whose makers have ended, and never one of a live process.

// Writes `bytes` as the file `target`: into a new file of a fresh name beside it
// (created exclusively, so never a file or link someone put there; `permissions`
// less the umask), synced, then renamed over `target` (a link of that name is
// replaced, never followed). Exception naming `target` when it cannot be done; then `target` is
// as it was and nothing is left behind.
void ReplaceFileWhole(const std::filesystem::path& target, std::string_view bytes, mode_t permissions = 0666);

// A new folder of a fresh name beside `target` that only this user may enter: the
// place to build a file of several parts (a database with its journals) that is
// moved to `target` once complete and removed with the folder when not. Exception
// naming `target` when the folder takes no new folder.
std::filesystem::path CreateFolderBeside(const std::filesystem::path& target);

// Renames `made` to `target` unless a file of that name exists (checked and renamed
// in one step); false, and `made` untouched, when one does. Exception for any other
// failure.
bool RenameWithoutReplacing(const std::filesystem::path& made, const std::filesystem::path& target);
