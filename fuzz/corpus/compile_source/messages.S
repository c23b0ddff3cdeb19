Hello
>$1
World\
=
