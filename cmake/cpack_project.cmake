# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE).
#
# The time stamps inside every package are SOURCE_DATE_EPOCH's, set here
# from the last commit when it is not set already
# (cmake/source_date_epoch.cmake), so that two builds of one commit make the
# same package bytes.
include("${CPACK_TEAMGEN_SOURCE_DIR}/cmake/source_date_epoch.cmake")
teamgen_source_date_epoch("${CPACK_TEAMGEN_SOURCE_DIR}" epoch)
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
# A zip holds its files' times as local times: in UTC, the same on every
# machine.
set(ENV{TZ} UTC)
