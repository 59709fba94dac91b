# `cmake --build build --target package` (or `./dev package`): build/rollograph_VERSION_amd64.deb
# with both programs, the desktop entry, the icon, the AppStream metadata and the man pages.
# dpkg-shlibdeps (from dpkg-dev) finds the libraries' packages; the platform plugins that show
# the windows (xcb and offscreen) come with libqt6gui6.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rollograph)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rollograph developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Rollograph developers" CACHE STRING
    "The Maintainer field of the Debian package, e.g. \"Name <address>\"")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as a plugin, so dpkg-shlibdeps cannot see it: Qt's SVG icon engine draws the windows' icon.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draws the curves of a two-stage rolling-circle mechanism")
# The summary is the first line of the Description field, this text the lines under it.
set(CPACK_PACKAGE_DESCRIPTION
"Rollograph animates a two-stage rolling-circle mechanism and draws the curve
its pen traces: a fixed course circle, a first circle rolling on it, outside
or inside, a second circle rolling on the first at a relative speed, and a
pen arm on the second circle. A control panel sets the radii, the pen arm,
the directions and the number of turns; a drawing plane shows the circles
rolling and the curve growing frame by frame. The program tells after how
many turns a figure closes.
.
Pictures are saved as PNG, or as SVG or PDF with layers for print, as HPGL
or G-code for pen plotters and as Theta-Rho for sand tables; the drawing is
saved as an animated GIF, a WebM or MP4 video or an animated SVG. Each PNG,
SVG, PDF and animation carries the steps that made it: opening it again
brings back the figure and every setting.
.
rollograph-trace runs the control panel's steps on the command line without
a window and writes the drawing in every one of those formats.")
include(CPack)
