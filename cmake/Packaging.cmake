# The Debian package, made with `cpack -G DEB` from a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package does both and runs lintian on it).
#
# The desktop, D-Bus and systemd files name the executable by the path it is installed
# at, so a package only works when it installs under the prefix the build was configured
# for; cpack refuses any other prefix instead of making a package whose launchers point
# nowhere.
if(NOT KORA_QT_LAYERS)
    return() # no program to package
endif()

include(${CMAKE_CURRENT_LIST_DIR}/InstallGzipped.cmake)

set(KORA_PACKAGE_HOMEPAGE "https://koravia.org/korascheduler/")
set(KORA_PACKAGE_MAINTAINER "KoraScheduler developers <maintainers@koravia.org>"
    CACHE STRING "The Maintainer field of the Debian package")

# Debian's documentation folder is named after the package, whatever the project's name.
set(kora_docdir ${CMAKE_INSTALL_DATADIR}/doc/korascheduler)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${kora_docdir})
kora_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${kora_docdir})
# The README and the messages of the program point at these; installed as plain files, for
# an administrator to copy where their comments say.
install(FILES
            ${PROJECT_SOURCE_DIR}/examples/event.tvpi
            ${PROJECT_SOURCE_DIR}/examples/49-korascheduler-inhibit.rules
            ${PROJECT_SOURCE_DIR}/examples/korascheduler-wakealarm
            ${PROJECT_SOURCE_DIR}/examples/korascheduler-wakealarm.service
        DESTINATION ${kora_docdir}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korascheduler)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KoraScheduler developers")
set(CPACK_PACKAGE_CONTACT "${KORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KORA_PACKAGE_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "recording scheduler and recorder for DVB and network TV")
set(CPACK_PACKAGE_DESCRIPTION [=[
Koravia Scheduler keeps a schedule of one-time recordings and drives a
recorder over the D-Bus session bus: at an event's start it tunes to the
station and starts recording, at its end it stops. A media-centre front
end hands it each recording request as a small XML event file (*.tvpi).

It runs with a window and a tray icon, or without any window as a systemd user
service. It keeps the computer from sleeping or shutting down while a
recording is due, wakes it from suspend where the system allows it, and tells
of overlapping events and of missed, failed or interrupted recordings.

kora-recorder is that recorder: the session bus starts it at the scheduler's
first call, or it runs as a systemd user service on a recording box. It reads
dvbv5 channel files and M3U playlists, records DVB cards with dvbv5-zap and
network streams (HTTP and HTTPS itself; HLS, RTSP, RTP and UDP with ffmpeg)
into files named by a template, and never overwrites a recording.

kora-recorder-sim, a stand-in that records nothing, is for trying the
scheduler without a tuner and for tests.
]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps reads every ELF file of the package, the program's own libraries in
# their private folder among them, so Qt Widgets, which only the library with windows
# links, is a dependency too. Nothing links those libraries (the executable loads them
# with dlopen), so dpkg-shlibdeps never has to look them up.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the chime loads libpulse-simple with dlopen; the program
# runs update-mime-database and update-desktop-database for the per-user registration;
# the scheduler needs a session bus (its user service the per-user one); kora-recorder
# runs ffmpeg for the streams it does not copy itself, and dvbv5-zap (dvb-tools) for DVB
# cards, which a box that records network streams only does without. Qt's own texts
# (standard buttons, the calendar) in the user's language come from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "default-dbus-session-bus | dbus-session-bus, libpulse0, shared-mime-info, desktop-file-utils, ffmpeg, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland, dvb-tools")

# Run by cpack itself, each time it packs.
set(kora_cpack_config ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${kora_cpack_config} CONTENT [=[
if(NOT "@CMAKE_INSTALL_PREFIX@" STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
    message(FATAL_ERROR
        "This build installs under @CMAKE_INSTALL_PREFIX@, but the package installs under "
        "${CPACK_PACKAGING_INSTALL_PREFIX}: its desktop, D-Bus and systemd files would name an "
        "executable that is not there. Configure with "
        "-DCMAKE_INSTALL_PREFIX=${CPACK_PACKAGING_INSTALL_PREFIX} and build again.")
endif()

# The DEB generator dates every file of the package (and the archive's members) at
# $SOURCE_DATE_EPOCH instead of when they were built. A packager's value counts; else the
# date of the last commit, or, outside a git checkout, that of the changelog's latest entry.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    execute_process(
        COMMAND git -C "@PROJECT_SOURCE_DIR@" log -1 --format=%ct
        OUTPUT_VARIABLE kora_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE kora_failed ERROR_QUIET)
    if(kora_failed OR NOT kora_epoch MATCHES "^[0-9]+$")
        # " -- Name <address>  Wed, 16 Dec 2026 17:00:00 +0000"
        file(STRINGS "@PROJECT_SOURCE_DIR@/packaging/changelog" kora_trailer
             REGEX "^ -- .*>  " LIMIT_COUNT 1)
        string(REGEX REPLACE "^ -- .*>  " "" kora_date "${kora_trailer}")
        execute_process(
            COMMAND date -u -d "${kora_date}" +%s
            OUTPUT_VARIABLE kora_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE kora_failed ERROR_QUIET)
    endif()
    if(kora_failed OR NOT kora_epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "No date for the package's files: set SOURCE_DATE_EPOCH.")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${kora_epoch}")
endif()
]=] @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${kora_cpack_config})

include(CPack)
