Hi
@SELECT
<yes
	A
<no
	B
@CLICKMAP MAP
=
