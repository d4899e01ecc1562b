# CHANGELOG.md is the one owner of the game's version: its first
# "## [VERSION] - YYYY-MM-DD" heading is the release the build carries. From
# it come ZB_VERSION and ZB_RELEASE_DATE, the metainfo's <releases>
# (ZB_METAINFO_RELEASES) and the packages' Debian-format changelog
# (ZB_DEBIAN_CHANGELOG, written by the install rules).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
# A ";" would split a CMake list: it stands as @ZB_SEMICOLON@ until written.
file(READ ${CMAKE_SOURCE_DIR}/CHANGELOG.md zb_changelog_text)
string(REPLACE ";" "@ZB_SEMICOLON@" zb_changelog_text "${zb_changelog_text}")
string(REPLACE "\n" ";" zb_changelog_lines "${zb_changelog_text}")

set(zb_changelog_maintainer "${ZB_PACKAGE_CONTACT}")
set(zb_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(zb_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# The date and minute past midnight as RFC 2822 wants them ("Mon, 14 Dec
# 2026 00:59:00 +0000"), by Sakamoto's weekday rule.
function(zb_rfc2822_date iso minute out)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _ "${iso}")
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR i "${m} - 1")
  list(GET offsets ${i} t)
  set(yy ${y})
  if(m LESS 3)
    math(EXPR yy "${y} - 1")
  endif()
  math(EXPR wd "(${yy} + ${yy} / 4 - ${yy} / 100 + ${yy} / 400 + ${t} + ${d}) % 7")
  list(GET zb_weekdays ${wd} wday)
  list(GET zb_months ${i} mon)
  if(minute LESS 10)
    set(minute "0${minute}")
  endif()
  set(${out} "${wday}, ${CMAKE_MATCH_3} ${mon} ${y} 00:${minute}:00 +0000" PARENT_SCOPE)
endfunction()

# A changelog entry as text for XML: one line, no Markdown code marks, <, >
# and & escaped.
function(zb_xml_text text out)
  string(REPLACE "\n" " " text "${text}")
  string(REPLACE "`" "" text "${text}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(ZB_VERSION "")
set(ZB_RELEASE_DATE "")
set(ZB_METAINFO_RELEASES "")
set(ZB_DEBIAN_CHANGELOG "")
set(zb_release "")       # the version whose entries are being read
set(zb_release_date "")
# Releases of one day follow one another a minute apart in the Debian
# changelog (the newest at 00:59), whose dates must grow from entry to entry.
set(zb_release_minute 59)
set(zb_item "")          # the entry being read, its lines joined
set(zb_items "")         # the release's entries (a CMake list)

# Ends the entry being read, then (with "release") the release.
macro(zb_end_item)
  if(NOT zb_item STREQUAL "")
    list(APPEND zb_items "${zb_item}")
    set(zb_item "")
  endif()
endmacro()
macro(zb_end_release)
  zb_end_item()
  if(NOT zb_release STREQUAL "")
    if(NOT zb_items)
      message(FATAL_ERROR "CHANGELOG.md: release ${zb_release} lists no change")
    endif()
    string(APPEND ZB_METAINFO_RELEASES "    <release version=\"${zb_release}\" date=\"${zb_release_date}\">\n"
           "      <description>\n        <ul>\n")
    string(APPEND ZB_DEBIAN_CHANGELOG "zimbozar (${zb_release}) unstable; urgency=medium\n\n")
    foreach(entry IN LISTS zb_items)
      zb_xml_text("${entry}" xml)
      string(REPLACE "@ZB_SEMICOLON@" ";" xml "${xml}")
      string(APPEND ZB_METAINFO_RELEASES "          <li>${xml}</li>\n")
      # The entry as Markdown had it, line for line, in Debian's layout.
      string(REPLACE "\n" "\n    " deb "${entry}")
      string(REPLACE "@ZB_SEMICOLON@" ";" deb "${deb}")
      string(APPEND ZB_DEBIAN_CHANGELOG "  * ${deb}\n")
    endforeach()
    zb_rfc2822_date(${zb_release_date} ${zb_release_minute} deb_date)
    string(APPEND ZB_METAINFO_RELEASES "        </ul>\n      </description>\n    </release>\n")
    string(APPEND ZB_DEBIAN_CHANGELOG "\n -- ${zb_changelog_maintainer}  ${deb_date}\n\n")
    set(zb_items "")
  endif()
endmacro()

foreach(line IN LISTS zb_changelog_lines)
  if(line MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    zb_end_release()
    set(zb_release ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2 STREQUAL zb_release_date AND zb_release_minute GREATER 0)
      math(EXPR zb_release_minute "${zb_release_minute} - 1")
    else()
      set(zb_release_minute 59)
    endif()
    set(zb_release_date ${CMAKE_MATCH_2})
    if(ZB_VERSION STREQUAL "")
      set(ZB_VERSION ${zb_release})
      set(ZB_RELEASE_DATE ${zb_release_date})
    endif()
  elseif(line STREQUAL "## [Unreleased]")
    # What the next release will bring: no release of its own yet, so its
    # entries are read past like the introduction.
    if(NOT zb_release STREQUAL "")
      message(FATAL_ERROR "CHANGELOG.md: \"## [Unreleased]\" comes before the releases")
    endif()
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "CHANGELOG.md: \"${line}\" is not a \"## [VERSION] - YYYY-MM-DD\" heading")
  elseif(zb_release STREQUAL "")
    # The file's own introduction.
  elseif(line MATCHES "^- (.*)$")
    zb_end_item()
    set(zb_item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +([^ ].*)$" AND NOT zb_item STREQUAL "")
    string(APPEND zb_item "\n${CMAKE_MATCH_1}")
  else()
    # A blank line or a "### Added" heading ends an entry.
    zb_end_item()
  endif()
endforeach()
zb_end_release()
if(ZB_VERSION STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md names no release (\"## [VERSION] - YYYY-MM-DD\")")
endif()

# The newest release's date as seconds since 1970 (midnight UTC), by Howard
# Hinnant's days-from-civil rule: the time of a build made outside git.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${ZB_RELEASE_DATE}")
math(EXPR zb_y "${CMAKE_MATCH_1}")
math(EXPR zb_m "${CMAKE_MATCH_2}")
math(EXPR zb_d "${CMAKE_MATCH_3}")
if(zb_m LESS_EQUAL 2)
  math(EXPR zb_y "${zb_y} - 1")
  math(EXPR zb_mp "${zb_m} + 9")
else()
  math(EXPR zb_mp "${zb_m} - 3")
endif()
math(EXPR zb_era "${zb_y} / 400")
math(EXPR zb_yoe "${zb_y} - ${zb_era} * 400")
math(EXPR zb_doy "(153 * ${zb_mp} + 2) / 5 + ${zb_d} - 1")
math(EXPR zb_doe "${zb_yoe} * 365 + ${zb_yoe} / 4 - ${zb_yoe} / 100 + ${zb_doy}")
math(EXPR ZB_RELEASE_EPOCH "(${zb_era} * 146097 + ${zb_doe} - 719468) * 86400")
