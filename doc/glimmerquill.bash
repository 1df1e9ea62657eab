# bash completion for glimmerquill
_glimmerquill() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  if [ "$prev" = --font ]; then
    COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--window --font --font-size --demo --confine --idle-timeout --help --version' -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -d -- "$cur"))
}
complete -o filenames -F _glimmerquill glimmerquill
