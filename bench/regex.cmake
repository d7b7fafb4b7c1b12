# PCRE2 (its interpreter, without JIT) as a second reference for bench/regex_bench.cpp, built in only
# when its development files are installed (bench/setup_regex.sh installs them).
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND AND TARGET regex_bench)
    pkg_check_modules(RS_PCRE2 QUIET IMPORTED_TARGET libpcre2-8)
    if(RS_PCRE2_FOUND)
        target_link_libraries(regex_bench PRIVATE PkgConfig::RS_PCRE2)
        target_compile_definitions(regex_bench PRIVATE RS_HAVE_PCRE2=1)
    endif()
endif()
