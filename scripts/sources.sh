# Lists the tree's C++ sources, NUL-separated: the files git tracks, or (outside a git checkout)
# every .h, .hpp and .cpp outside build/. Sourced by the check scripts.
gw_sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z -- "$@"
    else
        local args=() first=1
        for pattern in "$@"; do
            ((first)) || args+=(-o)
            args+=(-path "./$pattern")
            first=0
        done
        find . -path ./build -prune -o -type f \( "${args[@]}" \) -printf '%P\0'
    fi
}
