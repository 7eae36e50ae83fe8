// Replacing the whole contents of a file so that a failure leaves the old
// contents as they were: the settings files and the editor's saves go
// through here.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <string_view>

class TStream;

// Writes the new contents at the stream's position; a failed write raises
// the stream's error.
using TFileContentsWriter = std::function<void(TStream& Stream)>;

// Gives the file at FileName the Size bytes that WriteContents writes. A
// symbolic link is followed, so that the link stays and its target changes,
// wherever the kernel's protection of links in shared folders would follow
// it; a link another user placed in a sticky folder that everyone may write
// is refused (EFCreateError with "Access is denied.").
// The new contents go into a new file beside the old one, which takes the old
// one's permissions and then its name (the new files that killed programs
// left there are removed then). When no file can be made in that folder, and
// for a file with other names (hard links) or another user's file, which must
// keep its names and its owner, the file itself is rewritten, but only once a
// copy of its old contents and all of the new ones is on the disk and room for
// the new contents is reserved: the file is not touched before, so a writer
// that fails leaves it as it was, and the copy syncs as often whatever the
// size. The copy is kept in the user's configuration folder (or, without one
// of the user's own that no one else may write and that is no link, in the
// user's temporary folder) until the rewrite is done. One process at a time
// rewrites a file in place, whichever of its names it goes by: a rewrite waits
// up to five seconds for another's to end, and is refused when that one holds
// the file longer (EWriteError, with SharingViolation in GetLastOSError()),
// before anything is written.
// Failures raise EFCreateError "Cannot create file "%s". %s" when the file can
// neither be made nor replaced, EWriteError "Stream write error" when the
// contents do not fit, no copy of the old ones can be kept or a write fails;
// the reason is left in GetLastOSError(). After any failure the old file is
// byte for byte as it was (an unfinished write in place aside, which only a
// killed program leaves and RestoreUnfinishedRewrites undoes). Every
// replacement first undoes what killed programs left unfinished.
// A file the user may not write is refused first, as the system refuses to
// create a file over it (EFCreateError with "Access is denied."), and so is
// anything but a regular file (a folder, a device, a pipe), which is never
// opened in a way that could wait.
void ReplaceFileContents(const AnsiString& FileName, Int64 Size, const TFileContentsWriter& WriteContents);
void ReplaceFileContents(const AnsiString& FileName, std::string_view Contents);

// Gives the files whose rewrite in place a killed program left unfinished
// their old contents back, from the copies it kept. A file that has been
// replaced, changed in length or edited since (holding a byte that is neither
// the old one nor the new one at its place) is a newer version and stays as
// it is. Only the user's own copies, in a folder of the user's that no one
// else may write and that is no link, are applied; any other is left alone. A
// file that another process rewrites in place at the moment keeps its copy
// for a later call.
// Copies of earlier versions, which record no new bytes, are applied when the
// file is the one rewritten and has the length the rewrite gave it.
void RestoreUnfinishedRewrites();

// Whether the existing file may not be written: one without write permission
// for the user (the read-only attribute, which binds every user, the
// administrator too), or one the user's rights do not let them write. Leave
// to create files in its folder is no leave to replace it. 0 or the errno of
// the refusal.
int FileWriteRefusal(const AnsiString& FileName);

// Keeps rewrites in place of the open file out until Handle is closed, once
// any under way has ended (waiting as a rewrite waits for another), so that a
// reader sees the file whole, old or new, never half rewritten: 0, or
// EWOULDBLOCK when a rewrite holds the file past the wait, or the errno of
// another failure.
int HoldAgainstRewritesInPlace(int Handle);

// How many times the rewrites in place of this process have synced a file or
// a folder to the disk; tests count them.
unsigned long long RewriteInPlaceSyncs();
// A rewrite in place gives the file its new contents in pieces of a megabyte.
// Tests make them PieceSize bytes and have BeforePiece called with the
// position of each, to stop a writer half way; 0 and no call give back the
// default.
void SetRewriteInPlacePieces(Int64 PieceSize, std::function<void(Int64 Position)> BeforePiece);
