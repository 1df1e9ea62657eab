# bash completion for gql
_gql() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W 'new make check map show export site --help --version' -- "$cur"))
    return
  fi
  local options
  case ${COMP_WORDS[1]} in
    new) options='--letter --suffix --force --help' ;;
    make) options='--format --offset --all --width --colors --encoding --help' ;;
    check) options='--help' ;;
    map) options='--dot --help' ;;
    show) options='--raw --help' ;;
    export) options='--sheet --scale --font --font-size --8px --aspect --still --help' ;;
    site) options='--scale --title --help' ;;
  esac
  case $prev in
    --encoding) COMPREPLY=($(compgen -W 'utf8 cp437' -- "$cur")); return ;;
    --letter|--suffix|--offset|--width|--colors|--scale|--title|--format|--font-size) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _gql gql
