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
});
