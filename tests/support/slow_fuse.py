#!/usr/bin/python3
"""A slow source for tests: a tiny FUSE filesystem that serves one real file at a bounded rate.

    /usr/bin/python3 tests/support/slow_fuse.py SOURCE MOUNTPOINT [--rate MIB_PER_S]
                     [--shrink-after BYTES | --stall-after BYTES |
                      --rewrite-after BYTES SECOND] [--stall-listing]
                     [--stall-log FILE] [--exit-with-parent]

MOUNTPOINT (an existing empty folder) then holds one read-only file with SOURCE's name and
bytes. Every read is served at RATE MiB/s (default 4) for all readers together, and every read
reaches this server: no page cache keeps the bytes (direct_io).

  --shrink-after N  once N bytes have been served, the file is cut to N bytes: a read past N
                    then delivers nothing, as when another program shortens a file.
  --stall-after N   once N bytes have been served, every read waits until the server stops,
                    like a source that hangs.
  --rewrite-after N SECOND
                    once N bytes have been served, the file holds SECOND's bytes (of the same
                    size) and its times are those of that moment, as when another program
                    writes it anew in place while it is read.
  --stall-listing   MOUNTPOINT also holds a folder "hanging" whose listing never answers:
                    opening or reading it, and the status of anything in it, wait until the
                    server stops, like a network mount that no longer answers. The file is
                    served as ever.
  --stall-log FILE  each call that waits so adds a line to FILE: the id of the thread that
                    asked for it (which waits in its call for good).
  --exit-with-parent  the server ends (and unmounts) when the process that started it ends,
                    so that a test that crashes leaves no mount behind.

Start: run it in the background (it stays in the foreground itself), then wait until
MOUNTPOINT/NAME exists, with its size: that is the sign that the mount is up. Needs root (or
/dev/fuse and fusermount rights), the Debian packages python3-fusepy and fuse3, and Debian's
own /usr/bin/python3, which sees python3-fusepy.

Stop: SIGTERM (or SIGINT, SIGHUP): the server unmounts (lazily) and ends at once, even with
reads left hanging; those reads then fail (ENOTCONN). After a SIGKILL the mount stays behind,
"Transport endpoint is not connected", until `umount -l MOUNTPOINT`.
tests/support/slow_source.h does all of this for C++ tests.
"""

import argparse
import ctypes
import errno
import os
import signal
import stat
import sys
import threading
import time

try:
    import fusepy
except ImportError:
    sys.exit("slow_fuse: python3-fusepy is missing (apt-get install python3-fusepy fuse3)")


class SlowFile(fusepy.Operations):
    use_ns = True

    HANGING = "/hanging"

    def __init__(self, source, rate, shrink_after, stall_after, stall_listing, stall_log,
                 rewrite_after=None, second=None):
        self.name = "/" + os.path.basename(source)
        self.stall_listing = stall_listing
        self.fd = os.open(source, os.O_RDONLY)
        self.size = os.fstat(self.fd).st_size
        self.rate = rate
        self.shrink_after = shrink_after
        self.stall_after = stall_after
        self.stall_log = stall_log
        self.rewrite_after = rewrite_after
        self.second = second
        self.served = 0
        # The file's times change only when it is written anew: a reader compares them.
        self.times = time.time_ns()
        self.next_free = time.monotonic()
        self.guard = threading.Lock()

    def stall(self):
        """Waits until the process ends, the asking thread's id logged first, or until the
        kernel interrupts the call: it does so for a caller that is being killed, and a server
        that never gives way then keeps the dying caller alive with it. Network file systems
        give way so, and so does this one."""
        if self.stall_log is not None:
            with self.guard, open(self.stall_log, "a") as log:
                log.write("%d\n" % fusepy.fuse_get_context()[2])
        while not fusepy._libfuse.fuse_interrupted():
            time.sleep(0.01)
        raise fusepy.FuseOSError(errno.EINTR)

    def in_hanging(self, path):
        return self.stall_listing and (path == self.HANGING or
                                       path.startswith(self.HANGING + "/"))

    def getattr(self, path, fh=None):
        if self.in_hanging(path) and path != self.HANGING:
            self.stall()
        with self.guard:
            now = self.times
        times = dict(st_atime=now, st_mtime=now, st_ctime=now, st_uid=os.getuid(),
                     st_gid=os.getgid())
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, **times)
        if self.in_hanging(path):
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, **times)
        if path == self.name:
            with self.guard:
                size = self.size
            return dict(st_mode=stat.S_IFREG | 0o444, st_nlink=1, st_size=size, **times)
        raise fusepy.FuseOSError(errno.ENOENT)

    def opendir(self, path):
        if self.in_hanging(path):
            self.stall()
        return 0

    def readdir(self, path, fh):
        if self.in_hanging(path):
            self.stall()
        names = [".", "..", self.name[1:]]
        return names + [self.HANGING[1:]] if self.stall_listing else names

    def open(self, path, flags):
        if path != self.name:
            raise fusepy.FuseOSError(errno.ENOENT)
        if flags & os.O_ACCMODE != os.O_RDONLY:
            raise fusepy.FuseOSError(errno.EROFS)
        return 0

    def read(self, path, size, offset, fh):
        with self.guard:
            stalled = self.stall_after is not None and self.served >= self.stall_after
            size = max(0, min(size, self.size - offset))
            self.served += size
            if self.shrink_after is not None and self.served >= self.shrink_after:
                self.size = min(self.size, self.shrink_after)
            if self.rewrite_after is not None and self.served >= self.rewrite_after:
                self.rewrite_after = None
                self.fd = os.open(self.second, os.O_RDONLY)
                self.times = time.time_ns()
            fd = self.fd
            # One shared budget: readers in parallel share the rate, not multiply it.
            start = max(time.monotonic(), self.next_free)
            self.next_free = start + size / self.rate
            wait = self.next_free - time.monotonic()
        if stalled:
            self.stall()
        if wait > 0:
            time.sleep(wait)
        return os.pread(fd, size, offset)


def end_on_signal(mountpoint):
    """Ends the server on SIGTERM, SIGINT or SIGHUP, even with reads left hanging.

    The signals are blocked in every thread and taken by one thread of ours: libfuse's own way
    out waits for its threads, and a hanging read never returns to it."""
    ending = {signal.SIGTERM, signal.SIGINT, signal.SIGHUP}
    signal.pthread_sigmask(signal.SIG_BLOCK, ending)

    def wait():
        signal.sigwait(ending)
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.umount2(mountpoint.encode(), 2) != 0:  # MNT_DETACH
            os.system("fusermount3 -u -z " + mountpoint + " 2>/dev/null")
        os._exit(0)

    threading.Thread(target=wait, daemon=True).start()


def exit_with_parent():
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    if os.getppid() == 1:
        os._exit(0)


def main():
    parser = argparse.ArgumentParser(description="Serves one file slowly through FUSE.")
    parser.add_argument("source")
    parser.add_argument("mountpoint")
    parser.add_argument("--rate", type=float, default=4.0, help="MiB/s, all readers together")
    parser.add_argument("--shrink-after", type=int, default=None)
    parser.add_argument("--stall-after", type=int, default=None)
    parser.add_argument("--rewrite-after", nargs=2, metavar=("BYTES", "SECOND"), default=None)
    parser.add_argument("--stall-listing", action="store_true")
    parser.add_argument("--stall-log", default=None)
    parser.add_argument("--exit-with-parent", action="store_true",
                        help="end when the process that started this one ends")
    args = parser.parse_args()
    if args.exit_with_parent:
        exit_with_parent()
    end_on_signal(os.path.abspath(args.mountpoint))
    if not os.path.exists("/dev/fuse"):
        sys.exit("slow_fuse: /dev/fuse is missing")
    rewrite_after, second = (int(args.rewrite_after[0]), args.rewrite_after[1]) \
        if args.rewrite_after else (None, None)
    operations = SlowFile(args.source, args.rate * 1024 * 1024, args.shrink_after,
                          args.stall_after, args.stall_listing, args.stall_log,
                          rewrite_after, second)
    # No times kept by the kernel: a reader sees a rewrite's times at once.
    fusepy.FUSE(operations, args.mountpoint, foreground=True, ro=True, direct_io=True,
                fsname="octavue-slow", intr=True, attr_timeout=0)


if __name__ == "__main__":
    main()
