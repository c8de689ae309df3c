// kansu-render.js's changes to emscripten's file system over node (NODERAWFS), which writes to
// the machine's files directly.
mergeInto(LibraryManager.library, {
  // fsync reaches the disk: emscripten's own fsync does nothing for the machine's files, so a
  // picture would be renamed over its target before its bytes were safe.
  fd_sync__deps: ['$FS', '$ERRNO_CODES'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    try {
      fs.fsyncSync(stream.nfd);
    } catch (e) {
      if (e.code && ERRNO_CODES[e.code]) return ERRNO_CODES[e.code];
      throw e;
    }
    return 0;
  },
  // The current folder as the bytes of its name (FS.cwd gives them as a string of one character a
  // byte, web/render_node_pre.js), where emscripten would encode that string as UTF-8.
  __syscall_getcwd__deps: ['$FS'],
  __syscall_getcwd__sig: 'iii',
  __syscall_getcwd: function(buf, size) {
    try {
      if (size === 0) return -{{{ cDefine('EINVAL') }}};
      var name = Buffer.from(FS.cwd(), 'latin1');
      if (size < name.length + 1) return -{{{ cDefine('ERANGE') }}};
      HEAPU8.set(name, buf);
      HEAPU8[buf + name.length] = 0;
      return buf;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },

  // The process's own user and group (emscripten would say root), so that a file is replaced as
  // the user may replace it.
  __syscall_getuid32__sig: 'i',
  __syscall_getuid32: function() {
    return process.getuid();
  },
  __syscall_geteuid32__sig: 'i',
  __syscall_geteuid32: function() {
    return process.geteuid();
  },
  __syscall_getgid32__sig: 'i',
  __syscall_getgid32: function() {
    return process.getgid();
  },
  __syscall_getegid32__sig: 'i',
  __syscall_getegid32: function() {
    return process.getegid();
  },
  // Access as the system checks it for the process's user (emscripten would look at the mode's
  // bits alone, as if every user owned every file).
  __syscall_faccessat__deps: ['$FS', '$SYSCALLS', '$ERRNO_CODES'],
  __syscall_faccessat__sig: 'iiiii',
  __syscall_faccessat: function(dirfd, path, amode, flags) {
    try {
      path = SYSCALLS.calculateAt(dirfd, SYSCALLS.getStr(path));
      fs.accessSync(path, amode);
      return 0;
    } catch (e) {
      if (e && e.code && ERRNO_CODES[e.code]) return -ERRNO_CODES[e.code];
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
  // The descriptor's own file (emscripten would look up the name it was opened by again).
  __syscall_fstat64__deps: ['$FS', '$SYSCALLS', '$ERRNO_CODES'],
  __syscall_fstat64__sig: 'iii',
  __syscall_fstat64: function(fd, buf) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      return SYSCALLS.doStat(function() { return fs.fstatSync(stream.nfd); }, stream.path, buf);
    } catch (e) {
      if (e && e.code && ERRNO_CODES[e.code]) return -ERRNO_CODES[e.code];
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
});
