// kansu-render.js's changes to emscripten's file system over node (NODERAWFS), made once the
// runtime is up and before main runs.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  // A pipe, a FIFO, a terminal or a socket cannot seek: read and write them where they stand
  // (emscripten would pass a position for every file it opened, and node would fail with ESPIPE).
  var open = FS.open;
  FS.open = function() {
    var stream = open.apply(this, arguments);
    if (stream && stream.nfd !== undefined && !stream.stream_ops) {
      try {
        var stat = fs.fstatSync(stream.nfd);
        stream.seekable = !(stat.isFIFO() || stat.isCharacterDevice() || stat.isSocket());
      } catch (e) {
      }
    }
    return stream;
  };
  // The descriptors the program inherited beyond the standard three (a shell's 3>file, for
  // /dev/fd/3 and /proc/self/fd/3): the same numbers as in the process, written where they stand,
  // found when first used and never closed (node has descriptors of its own among them).
  var getStream = FS.getStream;
  FS.getStream = function(fd) {
    var stream = getStream.apply(this, arguments);
    if (stream || fd < 3 || fd !== (fd | 0)) return stream;
    try {
      fs.fstatSync(fd);
    } catch (e) {
      return stream;
    }
    // Opened for reading and writing (2, O_RDWR): node cannot tell which it was, and the system
    // refuses a write to one opened for reading.
    FS.streams[fd] = {fd: fd, nfd: fd, position: 0, path: '', flags: 2, seekable: false,
                      inherited: true};
    return FS.streams[fd];
  };
  var close = FS.close;
  FS.close = function(stream) {
    if (stream && stream.inherited) {
      FS.closeStream(stream.fd);
      return;
    }
    return close.apply(this, arguments);
  };
  // A relative name stays relative (node resolves it from the same current folder), so that a
  // path the system accepts is not made longer than the system's limit by joining it to the
  // current folder's.
  var calculateAt = SYSCALLS.calculateAt;
  SYSCALLS.calculateAt = function(dirfd, path) {
    if (dirfd === -100 && path && path[0] !== '/') return path;  // AT_FDCWD
    return calculateAt.apply(this, arguments);
  };
  // Over a file-size limit a write fails with EFBIG and is reported, instead of the signal ending
  // the process (a listener makes node catch the signal).
  process.on('SIGXFSZ', function() {});
});
